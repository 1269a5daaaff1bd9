// Size automated over broadband sound: the room re-sizes with no step that stands above the sound's own
// texture (the tail's lines cross-fade; the diffusers and early taps follow).
#include "Fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
juce::AudioBuffer<float> pinkOnBoth(int n, unsigned seed)
{
    const auto pink = pinkNoise(n, seed, -20.0f);
    juce::AudioBuffer<float> b(2, n);
    for (int ch = 0; ch < 2; ++ch)
        b.copyFrom(ch, 0, pink.data(), n);
    return b;
}

// How far the loudest 2 ms stretch of the output's top octaves (a second difference) stands above the
// median stretch, in dB, over [from, to): a click is a short broadband step the texture does not have.
double stepProminenceDb(const juce::AudioBuffer<float>& b, int from, int to)
{
    const int window = 96;
    std::vector<float> peaks;
    for (int start = from; start + window <= to; start += window)
    {
        float peak = 0;
        for (int ch = 0; ch < 2; ++ch)
        {
            const float* x = b.getReadPointer(ch);
            for (int i = start; i < start + window; ++i)
                peak = std::max(peak, std::abs(x[i] - 2.0f * x[i - 1] + x[i - 2]));
        }
        peaks.push_back(peak);
    }
    auto sorted = peaks;
    std::nth_element(sorted.begin(), sorted.begin() + (long)sorted.size() / 2, sorted.end());
    const float median = sorted[sorted.size() / 2];
    return 20.0 * std::log10(*std::max_element(peaks.begin(), peaks.end()) / median);
}

// At a fixed size, or (size 0) swept 75 -> 135 -> 75 % over three seconds as a host's automation arrives:
// once per block.
double renderedProminence(Settings settings, float size, const juce::AudioBuffer<float>& input)
{
    Rig rig;
    for (const auto& [id, v] : settings)
        rig.set(id, v);
    rig.set("mix", 100);
    if (size > 0)
        rig.set("size", size);
    auto out = input;
    juce::MidiBuffer midi;
    const int n = out.getNumSamples(), settle = 48000;
    for (int start = 0; start < n; start += rig.blockSize)
    {
        if (size <= 0 && start >= settle)
        {
            const double t = std::fmod((double)(start - settle) / 48000.0 / 3.0, 1.0);
            rig.set("size", (float)(75.0 + 60.0 * (1.0 - std::abs(2.0 * t - 1.0))));
        }
        const int len = std::min(rig.blockSize, n - start);
        juce::AudioBuffer<float> view(out.getArrayOfWritePointers(), 2, start, len);
        rig->processBlock(view, midi);
    }
    return stepProminenceDb(out, settle, n);
}
} // namespace

TEST(SizeAutomation, SweepingSizeOverBroadbandSoundAddsNoAudibleSteps)
{
    const auto input = pinkOnBoth(48000 * 4, 17);
    struct Case
    {
        const char* what;
        Settings settings;
    };
    const Case cases[] = {
        { "Studio, Natural", {} },
        { "Booth, Dead", { { "room", 0 }, { "surface", 0 } } },
        { "Stone Room, Live", { { "room", 3 }, { "surface", 2 } } },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.what);
        double fixed = 0;
        for (const float size : { 75.0f, 100.0f, 135.0f })
            fixed = std::max(fixed, renderedProminence(k.settings, size, input));
        const double swept = renderedProminence(k.settings, 0.0f, input);
        std::cout << k.what << ": step prominence fixed sizes " << fixed << " dB, size swept " << swept << " dB"
                  << std::endl;
        EXPECT_LT(swept, fixed + 3.0);
    }
}
