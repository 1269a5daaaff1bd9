#pragma once
#include <juce_dsp/juce_dsp.h>

#include <array>

// Second-order designs (b0, b1, b2, a0, a1, a2) by the bilinear transform.
namespace biquad
{
using Six = std::array<float, 6>;
Six highPass(double f, double fs, double twoCos); // twoCos: sqrt(2) for Butterworth, 1/0.707 for the cuts
Six lowPass(double f, double fs, double twoCos);
Six lowShelf(double f, double fs, double q, double gainSquared);
Six highShelf(double f, double fs, double q, double gainSquared);
Six peaking(double f, double fs, double q, double gainSquared);
} // namespace biquad

// Microphone colouring and the two switchable cuts, both channels with the same designs.
struct Colouring
{
    juce::dsp::IIR::Filter<float> micEq[2][3];
    juce::dsp::IIR::Filter<float> lowCutFilter[2];
    juce::dsp::IIR::Filter<float> highCutFilter[2];
    int32_t lastMicType = -1;
    float lastLowCut = -1.0f, lastHighCut = -1.0f;

    Colouring();
    void reset() noexcept;
    // Redesigns only what moved past its threshold, in place.
    void design(int micType, float lowCut, float highCut, double fs);

    float process(int channel, float y, bool lowCutOn, bool highCutOn) noexcept
    {
        for (auto& section : micEq[channel])
            y = section.processSample(y);
        if (lowCutOn)
            y = lowCutFilter[channel].processSample(y);
        if (highCutOn)
            y = highCutFilter[channel].processSample(y);
        return y;
    }

    static constexpr double kCutTwoCos = 1.4144272;
};
