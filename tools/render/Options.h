#pragma once
#include <juce_core/juce_core.h>

#include <optional>
#include <utility>
#include <vector>

// The renderer's command line.
struct Options
{
    juce::String input, output, preset, irOutput, plotOutput, savePreset;
    juce::String session, setting; // a saved session to start from, and which of its A/B pair plays ("A", "B")
    std::vector<std::pair<juce::String, juce::String>> settings; // --set ID=VALUE, in order
    std::optional<double> tailSeconds;                           // none: until -90 dB, at most 8 s
    int blockSize = 1024;
    bool help = false, listPresets = false, listParams = false;
};

// Parses argv; on a malformed line returns nullopt and sets error.
std::optional<Options> parseOptions(const juce::StringArray& args, juce::String& error);
extern const char* const kUsage;
