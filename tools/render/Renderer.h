#pragma once
#include "plugin/Processor.h"
#include "tools/render/Options.h"

#include <functional>

// Offline rendering through the real processor.
namespace render
{
// Applies the preset (a factory one, else a user preset), then the --set values; returns a one-line error, or
// an empty string. A note for the user (a user preset sharing a factory preset's name) goes to notice.
juce::String configure(RoomProcessor& proc, const Options& options, juce::String* notice = nullptr);

struct Result
{
    double seconds = 0, tailSeconds = 0, sampleRate = 0;
    float peak = 0, rms = 0;
    // Set when the tail reached its length limit still above -90 dBFS: the level there.
    std::optional<float> tailCutAtDb;
    // Set for an input cut short: the samples its header claims and those really rendered.
    std::optional<std::pair<int64_t, int64_t>> truncated;
    // Set when an integer output clipped: how many samples, and the output's bit depth.
    std::optional<std::pair<int64_t, int>> clipped;
    juce::String notice; // from configure
};

using ProgressFn = std::function<void(double fraction)>;

// Renders options.input into options.output; returns a one-line error, or an empty string.
juce::String renderFile(const Options& options, Result& result, const ProgressFn& progress);

// The impulse response of proc's setting at fs, ended as a file's tail would be.
juce::AudioBuffer<float> impulseResponse(RoomProcessor& proc, double fs, int blockSize,
                                         std::optional<double> tailSeconds);

// Ctrl-C or a termination request stops a render cleanly: no output, no temporary file left behind.
void stopOnSignals();
// The signal that stopped the render, or 0.
int stopSignal();

// The first frame holding a NaN or infinity, or -1; and the one-line error that reports it.
int firstNonFiniteFrame(const juce::AudioBuffer<float>& audio);
juce::String nonFiniteError(int64_t frame, double fs);

// Writes a 24-bit stereo WAV; returns a one-line error, or an empty string.
juce::String writeWav(const juce::AudioBuffer<float>& audio, double fs, const juce::File& file);

// The factory presets by category, then the user's ("User:"), each unusable one with its reason.
void listPresets(std::ostream& out);
void listParams(std::ostream& out);
} // namespace render
