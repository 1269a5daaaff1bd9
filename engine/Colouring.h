#pragma once
#include <array>
#include <cstdint>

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

// One second-order section in transposed direct form II: five coefficients normalised by a0 (b0, b1, b2,
// a1, a2) and two state values per channel.
struct Biquad
{
    float c[5] { 1, 0, 0, 0, 0 };

    float run(float x, float (&s)[2]) const noexcept
    {
        const float y = c[0] * x + s[0];
        s[0] = c[1] * x - c[3] * y + s[1];
        s[1] = c[2] * x - c[4] * y;
        return y;
    }
    void assign(const biquad::Six& design) noexcept;
};

// Microphone colouring and the two switchable cuts, both channels with the same designs.
struct Colouring
{
    Biquad micEq[3], lowCutFilter, highCutFilter;
    float micState[2][3][2] {}, lowCutState[2][2] {}, highCutState[2][2] {};
    int32_t lastMicType = -1;
    float lastLowCut = -1.0f, lastHighCut = -1.0f;

    Colouring();
    void reset() noexcept;
    // Redesigns only what moved past its threshold, in place.
    void design(int micType, float lowCut, float highCut, double fs) noexcept;

    float process(int channel, float y, bool lowCutOn, bool highCutOn) noexcept
    {
        for (int k = 0; k < 3; ++k)
            y = micEq[k].run(y, micState[channel][k]);
        if (lowCutOn)
            y = lowCutFilter.run(y, lowCutState[channel]);
        if (highCutOn)
            y = highCutFilter.run(y, highCutState[channel]);
        return y;
    }
    // Both channels over a run, in place: the same arithmetic as process, with the state kept in registers.
    void processRun(float* ch1, float* ch2, int n, bool lowCutOn, bool highCutOn) noexcept;

    static constexpr double kCutTwoCos = 1.4144272;
};
