#pragma once
#include <juce_core/juce_core.h>

// What the renderer can tell about an input file beyond what the audio readers say.
namespace render
{
// Why no reader takes the file, in a user's words: no permission, empty, a WAV, AIFF or FLAC variant that is
// not supported (named), or not audio at all.
juce::String whyUnreadable(const juce::File& file);

// For a WAV file: the whole frames its data chunk really holds, which may be fewer than its header claims;
// -1 for any other file.
int64_t wavFramesPresent(const juce::File& file);
} // namespace render
