// What a user hears, measured: decay times per band, and no clicks when the room or positions jump.
#include "Fixture.h"
#include "tools/analysis/Decay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

TEST(Sound, DecayFollowsTheRoom)
{
    const char* rooms[] = { "Booth", "Studio", "Wood Room", "Stone Room", "Warehouse" };
    const char* surfaces[] = { "Dead", "Natural", "Live" };
    std::ofstream table(testOutputDir().getChildFile("decay-times.md").getFullPathName().toStdString());
    table << "| room | surface | rt60 low | T20 125 Hz | rt60 mid | T20 1 kHz | rt60 high | T20 8 kHz |\n"
             "|---|---|---|---|---|---|---|---|\n";

    for (int r = 0; r < 5; ++r)
        for (int u = 0; u < 3; ++u)
        {
            SCOPED_TRACE(testing::Message() << rooms[r] << " " << surfaces[u]);
            Rig rig;
            rig.set("room", (float)r);
            rig.set("surface", (float)u);
            rig.set("early", -24);
            const auto g = rig->geo();
            const double seconds = std::min(8.0, 0.75 * std::max(g.rt60[0], g.rt60[1]) + 0.5);
            const auto ir = rig.impulseResponse(seconds);
            const int n = ir.getNumSamples();

            double t20[3];
            const double centres[3] = { 125, 1000, 8000 };
            for (int b = 0; b < 3; ++b)
                t20[b] = decay::t20(decay::octaveBand(ir.getReadPointer(0), n, centres[b], 48000), 48000);

            table << "| " << rooms[r] << " | " << surfaces[u] << std::fixed;
            for (int b = 0; b < 3; ++b)
                table << " | " << std::setprecision(3) << g.rt60[b] << " | " << t20[b];
            table << " |\n";

            if (g.rt60[1] >= 0.4f)
            {
                EXPECT_NEAR(t20[1], g.rt60[1], 0.15 * g.rt60[1]);
                EXPECT_NEAR(t20[0], g.rt60[0], 0.20 * g.rt60[0]);
                EXPECT_NEAR(t20[2], g.rt60[2], 0.35 * g.rt60[2]);
            }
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
