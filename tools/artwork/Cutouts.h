#pragma once
#include <juce_graphics/juce_graphics.h>

#include <vector>

// The source and microphone cut-outs: the rendered object, cropped to its silhouette and fitted, standing
// on the bottom edge, into the picture size the room view's proportions are made for.
namespace artwork
{
struct Cutout
{
    const char* file;
    int width, height;
};

const std::vector<Cutout>& cutouts();

// The render's silhouette (alpha above 1 %) scaled as large as fits width x height, centred, its lowest
// point on the bottom edge. Averages whole source areas, so a render at twice the size comes out clean.
juce::Image fitCutout(const juce::Image& render, int width, int height);
} // namespace artwork
