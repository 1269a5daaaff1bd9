// The idle path: once a silent input has let the room die away the room is not computed, and waking up is
// indistinguishable from a room that ran all along.
#include "Fixture.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
// Bursts of noise at -12 dBFS RMS starting mid-block, separated by silences; a long silence lets even the
// longest room die away, a short one does not.
juce::AudioBuffer<float> burstsAndGaps(double longGapSeconds)
{
    const double fs = 48000;
    const double layout[][2] = { { 0.0, 0.4 }, { 0.4 + longGapSeconds, 0.25 }, { 0.65 + longGapSeconds + 1.5, 0.3 } };
    const int n = (int)((layout[2][0] + layout[2][1] + 0.5) * fs);
    juce::AudioBuffer<float> buffer(2, n);
    buffer.clear();
    std::mt19937 random(11);
    std::normal_distribution<float> noise(0.0f, 0.25f);
    for (const auto& [start, length] : layout)
        for (int i = (int)(start * fs) + 100; i < (int)((start + length) * fs); ++i)
            for (int c = 0; c < 2; ++c)
                buffer.setSample(c, i, noise(random));
    return buffer;
}
} // namespace

TEST(Idle, WakingUpSoundsAsIfTheRoomHadRunAllAlong)
{
    struct Case
    {
        const char* what;
        Settings settings;
        double gapSeconds;
    };
    const Case cases[] = {
        { "default", {}, 5.0 },
        { "Booth, Dead, crush (its hold remembers longest)",
          { { "room", 0 }, { "surface", 0 }, { "crush", 100 } },
          60.0 },
        { "Stone Room, Live, mono", { { "room", 3 }, { "surface", 2 }, { "mics", 2 } }, 45.0 },
        { "Warehouse, Live, 135 %", { { "room", 4 }, { "surface", 2 }, { "size", 135 } }, 75.0 },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.what);
        const auto input = burstsAndGaps(k.gapSeconds);
        juce::AudioBuffer<float> out[2] = { input, input };
        int idleBlocks = 0, changeAt = -1;
        for (int run = 0; run < 2; ++run)
        {
            Rig rig(48000, 2048); // a long block, so the first sound after waking falls inside the waking block
            rig->idleAllowed = run == 0;
            for (const auto& [id, v] : k.settings)
                rig.set(id, v);
            juce::MidiBuffer midi;
            for (int start = 0; start < input.getNumSamples(); start += rig.blockSize)
            {
                const int n = std::min(rig.blockSize, input.getNumSamples() - start);
                // A change made while the room is idle must be in place when it wakes: ten blocks into the
                // first idle stretch, the same moment in both runs.
                if (start == changeAt)
                    rig.set("size", 120);
                juce::AudioBuffer<float> view(out[run].getArrayOfWritePointers(), 2, start, n);
                rig->processBlock(view, midi);
                if (run == 0 && rig->isIdle())
                {
                    ++idleBlocks;
                    if (changeAt < 0)
                        changeAt = start + 10 * rig.blockSize;
                }
            }
        }
        EXPECT_GT(idleBlocks, 0) << "the room never went idle";
        // Every sample above -200 dBFS comes out bit for bit; below that the paused room may leave out dust
        // of at most -300 dBFS that the running room still carried.
        float worst = 0, worstAudible = 0;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < input.getNumSamples(); ++i)
            {
                const float d = std::abs(out[0].getSample(c, i) - out[1].getSample(c, i));
                worst = std::max(worst, d);
                if (std::abs(out[1].getSample(c, i)) > 1e-10f)
                    worstAudible = std::max(worstAudible, d);
            }
        EXPECT_EQ(worstAudible, 0.0f);
        EXPECT_LE(worst, 1e-15f);
    }
}
