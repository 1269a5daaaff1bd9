// What a user hears, measured: decay times per band, and no clicks when the room or positions jump.
#include "Fixture.h"
#include "tools/analysis/Decay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>

namespace
{
// T20 of one octave, the mean of both channels.
double octaveT20(const juce::AudioBuffer<float>& ir, double centre, double fs)
{
    double t20 = 0;
    for (int ch = 0; ch < 2; ++ch)
        t20 += 0.5 * decay::t20(decay::octaveBand(ir.getReadPointer(ch), ir.getNumSamples(), centre, fs), fs);
    return t20;
}

// How far an octave's T20 may stray from the room's rt60. One response estimates a 125 Hz octave only to
// about 15 %. Decays under 0.3 s are held looser: the onset is then a large part of them. Under 0.15 s at
// 125 Hz (the dead booth) a line loses 14 dB a pass there and 28 dB between the corners, and the one-pole low
// branch, which must reach above the octave, is heard below it on its own: measured 28 to 30 % long.
double tolerance(int band, double rt60)
{
    if (rt60 >= 0.3)
        return band == 0 ? 0.15 : 0.10;
    return band == 0 && rt60 < 0.15 ? 0.35 : 0.25;
}
} // namespace

// Every room, surface and size extreme: each octave's T20 (mean of both channels, the early part 24 dB down)
// against the rt60 the room states for its band.
TEST(Sound, DecayFollowsTheRoom)
{
    const char* rooms[] = { "Booth", "Studio", "Wood Room", "Stone Room", "Warehouse" };
    const char* surfaces[] = { "Dead", "Natural", "Live" };
    const double centres[3] = { 125, 1000, 8000 };
    std::ofstream table(testOutputDir().getChildFile("decay-times.md").getFullPathName().toStdString());
    table << "| room | surface | size | rt60 low | T20 125 Hz | rt60 mid | T20 1 kHz | rt60 high | T20 8 kHz |\n"
             "|---|---|---|---|---|---|---|---|---|\n";

    for (int r = 0; r < 5; ++r)
        for (int u = 0; u < 3; ++u)
            for (float size : { 75.0f, 100.0f, 135.0f })
            {
                SCOPED_TRACE(testing::Message() << rooms[r] << " " << surfaces[u] << " " << size << " %");
                Rig rig;
                rig.set("room", (float)r);
                rig.set("surface", (float)u);
                rig.set("size", size);
                rig.set("early", -24);
                const auto g = rig->geo();
                const double seconds = std::min(8.0, 0.75 * std::max(g.rt60[0], g.rt60[1]) + 0.5);
                const auto ir = rig.impulseResponse(seconds);

                table << "| " << rooms[r] << " | " << surfaces[u] << " | " << (int)size << std::fixed;
                for (int b = 0; b < 3; ++b)
                {
                    const double t20 = octaveT20(ir, centres[b], 48000);
                    const double ratio = t20 / g.rt60[b];
                    table << " | " << std::setprecision(3) << g.rt60[b] << " | " << t20 << " (x" << std::setprecision(2)
                          << ratio << ")";
                    EXPECT_NEAR(ratio, 1.0, tolerance(b, g.rt60[b])) << centres[b] << " Hz";
                }
                table << " |\n";
            }
}

// Where the 8 kHz octave lies above Nyquist it is simply not there: the octaves below it keep their decay.
// At every rate a long room, a room whose mid band outlasts the others and the shortest room, crushed, die
// away and stay finite.
TEST(Sound, DecayAtEveryRate)
{
    struct Room
    {
        const char* name;
        Settings settings;
    };
    const Room rooms[] = {
        { "Stone Room Live 135 %", { { "room", 3 }, { "surface", 2 }, { "size", 135 } } },
        { "Wood Room Natural 75 %", { { "room", 2 }, { "size", 75 } } },
        { "Booth Dead 75 %", { { "room", 0 }, { "surface", 0 }, { "size", 75 } } },
    };
    for (double fs : { 8000.0, 11025.0 })
        for (const auto& room : rooms)
        {
            SCOPED_TRACE(testing::Message() << room.name << " at " << fs << " Hz");
            Rig rig(fs, 256);
            for (const auto& [id, v] : room.settings)
                rig.set(id, v);
            rig.set("early", -24);
            const auto g = rig->geo();
            const auto ir = rig.impulseResponse(std::min(8.0, 0.75 * std::max(g.rt60[0], g.rt60[1]) + 0.5));
            const double centres[2] = { 125, 1000 };
            for (int b = 0; b < 2; ++b)
                EXPECT_NEAR(octaveT20(ir, centres[b], fs) / g.rt60[b], 1.0, tolerance(b, g.rt60[b])) << centres[b];
        }

    for (double fs : { 8000.0, 11025.0, 22050.0, 48000.0, 96000.0, 192000.0, 384000.0 })
        for (const auto& room : rooms)
        {
            SCOPED_TRACE(testing::Message() << room.name << ", crushed, at " << fs << " Hz");
            Rig rig(fs, 512);
            for (const auto& [id, v] : room.settings)
                rig.set(id, v);
            rig.set("crush", 100);
            const int n = (int)(2.5 * fs), burst = (int)(0.2 * fs);
            juce::AudioBuffer<float> buffer(2, n);
            buffer.clear();
            std::mt19937 rng(5);
            std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
            for (int i = 0; i < burst; ++i)
                buffer.setSample(0, i, noise(rng));
            buffer.copyFrom(1, 0, buffer, 0, 0, burst);
            rig.render(buffer);
            float peak = 0;
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                    peak = std::max(peak,
                                    std::isfinite(buffer.getSample(ch, i)) ? std::abs(buffer.getSample(ch, i)) : 1e30f);
            EXPECT_LT(peak, 8.0f);
            const int window = (int)(0.5 * fs);
            EXPECT_LT(measure::rms(buffer.getReadPointer(0, n - window), window),
                      measure::rms(buffer.getReadPointer(0, burst), window));
        }
}

TEST(Sound, JumpsGlideWithoutClicks)
{
    // A steady 220 Hz tone through the room, then a jump. The bound: while taps glide, a delay that moves
    // by D samples over a block of N reads the tone up to (1 + D / N) times faster, so the output's
    // sample-to-sample change may grow by that factor over the larger of its steady changes before and
    // after the jump (10 % spare for the level moving between them). A click steps far beyond it.
    struct Scenario
    {
        const char* what;
        std::initializer_list<std::pair<const char*, float>> before, jump;
    };
    const Scenario scenarios[] = {
        { "source from one end to the other",
          { { "sx", 0.02f }, { "sy", 0.02f } },
          { { "sx", 0.98f }, { "sy", 0.98f } } },
        { "Studio to Warehouse", {}, { { "room", 4 } } },
        { "size by one percent", {}, { { "size", 101 } } },
    };
    constexpr double fs = 48000;
    constexpr int block = 512, settle = 96000, after = 96000;
    for (const auto& s : scenarios)
    {
        SCOPED_TRACE(s.what);
        Rig rig(fs, block);
        for (const auto& [id, v] : s.before)
            rig.set(id, v);
        EarlyReflections glide;
        glide.control(rig->geo(), fs, false, 1.0f);
        glide.jumpToTargets();

        juce::AudioBuffer<float> tone(2, settle + after);
        for (int i = 0; i < tone.getNumSamples(); ++i)
            for (int ch = 0; ch < 2; ++ch)
                tone.setSample(ch, i, 0.5f * (float)std::sin(2 * M_PI * 220 * i / fs));
        juce::AudioBuffer<float> first(tone.getArrayOfWritePointers(), 2, 0, settle);
        juce::AudioBuffer<float> second(tone.getArrayOfWritePointers(), 2, settle, after);
        rig.render(first);
        for (const auto& [id, v] : s.jump)
            rig.set(id, v);
        glide.control(rig->geo(), fs, false, 1.0f);
        float moved = 0;
        for (const auto& m : glide.mic)
            for (int k = 0; k < EarlyReflections::kTaps; ++k)
                moved = std::max(moved, std::abs(m.tapDelayTarget[k] - m.tapDelay[k]));
        rig.render(second);

        for (int ch = 0; ch < 2; ++ch)
        {
            const float* y = tone.getReadPointer(ch);
            auto maxStep = [&](int from, int to) {
                float m = 0;
                for (int i = from; i < to; ++i)
                    m = std::max(m, std::abs(y[i] - y[i - 1]));
                return m;
            };
            const float steadyBefore = maxStep(settle - 24000, settle);
            const float steadyAfter = maxStep(settle + after - 24000, settle + after);
            const float during = maxStep(settle, settle + 4 * block);
            const float bound = 1.1f * (1.0f + moved / block) * std::max(steadyBefore, steadyAfter);
            EXPECT_LT(during, bound) << "channel " << ch << ": steady " << steadyBefore << " / " << steadyAfter
                                     << ", glide factor " << 1.0f + moved / block;
            EXPECT_GT(steadyBefore, 0.001f);
        }
    }
}
