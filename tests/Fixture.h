#pragma once
#include "plugin/Processor.h"

#include <memory>
#include <vector>

// A prepared processor at a chosen setting, and the measurements tests make of what it renders.
struct Rig
{
    explicit Rig(double sampleRate = 48000.0, int blockSize = 512);

    RoomProcessor& operator*() { return *proc; }
    RoomProcessor* operator->() { return proc.get(); }

    juce::RangedAudioParameter& param(const char* id);
    void set(const char* id, float plainValue);
    void setChoice(const char* id, const char* text);
    float get(const char* id);

    // Renders a stereo buffer in place, in blocks of blockSize.
    void render(juce::AudioBuffer<float>& buffer, int block = 0);
    // The stereo impulse response of the current setting (a unit impulse on both inputs).
    juce::AudioBuffer<float> impulseResponse(double seconds);

    std::unique_ptr<RoomProcessor> proc;
    double sampleRate;
    int blockSize;
};

namespace measure
{
float rms(const float* x, int n);
// Magnitude in dB of a biquad (b0..a2) at frequency f.
double biquadDb(const float c[6], double f, double fs);
} // namespace measure

// Where tests write pictures and reports.
juce::File testOutputDir();
