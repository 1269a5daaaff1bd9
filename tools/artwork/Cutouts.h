#pragma once
#include <juce_graphics/juce_graphics.h>

// The source and microphone cut-outs (transparent background, standing on the bottom edge) and the logo.
namespace artwork
{
struct Cutout
{
    const char* file;
    int width, height;
    void (*draw)(juce::Graphics&, float w, float h);
};

const std::vector<Cutout>& cutouts();
juce::Image renderCutout(const Cutout& c);
juce::Image renderLogo();
} // namespace artwork
