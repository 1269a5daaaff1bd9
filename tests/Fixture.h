#pragma once
#include "MessageLoop.h"
#include "plugin/Processor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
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

// Plain parameter values by ID.
using Settings = std::initializer_list<std::pair<const char*, float>>;

// The room geometry at a setting, from a processor that is never prepared for audio.
RoomProcessor::Geo geometryAt(Settings settings);

// Records every value change and gesture a host would see, in order.
struct GestureLog : juce::AudioProcessorParameter::Listener
{
    explicit GestureLog(RoomProcessor& p);
    ~GestureLog() override;
    void parameterValueChanged(int index, float) override;
    void parameterGestureChanged(int index, bool starting) override;

    // The events as text: "[m1x" a begun gesture, "]m1x" an ended one, "m1x" a value change.
    std::vector<std::string> events;
    std::vector<int> begins, ends, changed;
    RoomProcessor& proc;
};

// A mouse event at a point in a component's own coordinates, with modifier keys held.
juce::MouseEvent mouseAt(juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods = {});

// Pink noise (-3 dB per octave), scaled to the given RMS level in dBFS.
std::vector<float> pinkNoise(int samples, unsigned seed, float rmsDb);

namespace measure
{
float rms(const float* x, int n);
// Magnitude in dB of a biquad (b0..a2) at frequency f.
double biquadDb(const float c[6], double f, double fs);
} // namespace measure

// Points HOME at a fresh temporary folder while it lives, so the files kept for the user (window size,
// presets) never touch those of the person running the tests.
struct ThrowAwayHome
{
    ThrowAwayHome();
    ~ThrowAwayHome();
    juce::File folder;
    juce::String previous;
};

// Where tests write pictures and reports.
juce::File testOutputDir();

// Pictures: a component painted as a user sees it, written for a person to look at, and checked by pixel.
juce::Image snapshot(juce::Component& c, float scale = 1.0f);
void savePicture(const juce::Image& image, const char* name);
bool nearColour(juce::Colour a, uint32_t expected, int tolerance = 6);
::testing::AssertionResult pixelIs(const juce::Image& image, int x, int y, uint32_t expected, int tolerance = 6);
void setPlain(RoomProcessor& proc, const char* id, float plainValue);
float plainValue(RoomProcessor& proc, const char* id);
// A session blob in the wrapping hosts store ("VC2!", length, text, zero) around any text.
juce::MemoryBlock wrapState(const std::string& xmlText);
// The index the preset bar takes for the factory preset of this name (its place in the bank plus one), or -100.
int factoryPresetIndex(const char* name);
