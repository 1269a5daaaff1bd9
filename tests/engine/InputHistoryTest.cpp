#include "engine/InputHistory.h"
#include "engine/GlidingReads.h"
#include "engine/Run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

// Both gliding sums against reading every sample at its own delay in double precision: the one that branches
// where the whole part changes (also the pre-delay's read), and the one that chooses each lane's samples in
// chunks of 8 or 16, which takes glides of less than a sample per chunk only.
TEST(InputHistory, GlidingReadsMatchReadingEverySampleOnItsOwn)
{
    struct Case
    {
        const char* what;
        float delay, step, gain, gainStep;
        int n;
        int32_t writePos = -1; // where the run starts; by default it wraps around the ring
    };
    std::vector<Case> cases = {
        { "slowly farther", 412.3f, 0.013f, 1.0f, 0.0f, kMaxRun },
        { "slowly nearer", 980.6f, -0.021f, 1.0f, 0.0f, kMaxRun },
        { "farther, almost a sample per eight", 2999.9f, 0.1249f, 0.7f, -0.001f, kMaxRun },
        { "nearer, almost a sample per eight", 1800.02f, -0.1249f, 0.2f, 0.003f, kMaxRun },
        { "farther, almost a sample per sixteen", 999.9f, 0.0624f, 0.7f, -0.001f, kMaxRun },
        { "nearer, almost a sample per sixteen", 1200.7f, -0.0624f, 0.2f, 0.003f, 250 },
        { "nearer down to the current sample", 3.9f, -0.015f, 1.0f, 0.0f, kMaxRun },
        // With the run starting at block sample 2 the delay is whole at samples 64, 128 and 192.
        { "a whole sample at a chunk's start", 101.0f - 67.0f / 64.0f, 1.0f / 64.0f, 1.0f, 0.0f, kMaxRun },
        { "a run shorter than eight", 77.7f, 0.04f, 0.5f, 0.01f, 5 },
        { "a run shorter than eight, crossing", 77.7f, 0.4f, 0.5f, 0.01f, 5 },
        { "a run of one", 61.2f, -0.09f, 1.0f, 0.0f, 1 },
        { "a run ending inside a chunk", 250.5f, 0.07f, 1.3f, -0.002f, 131 },
        { "almost still", 300.5f, 1e-9f, 1.0f, 0.0f, kMaxRun },
        { "fast, farther", 40.5f, 3.7f, 1.0f, 0.0f, 200 },
        { "fast, nearer", 1500.25f, -2.9f, 1.0f, 0.0f, 131 },
    };
    // Reads starting at and around either end of the doubled line, whatever the chunk width.
    for (int32_t writePos = 0; writePos < 64; ++writePos)
        cases.push_back({ "nearer, reading next to the line's ends", 20.3f, -0.05f, 1.0f, 0.0f, kMaxRun, writePos });
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> uni(-1, 1);
    InputHistory history;
    history.prepare(48000.0);
    constexpr int base = 4000;
    std::vector<double> line(base + kMaxRun + 8); // line[base + j] is the sample at writePos + j
    for (auto& x : line)
        x = uni(rng);
    for (const int lanes : { 0, 8, 16 })
        for (const auto& c : cases)
        {
            const float limit = lanes == 16 ? kLaneGlideLimit<Lanes16> : kLaneGlideLimit<Lanes>;
            if (lanes > 0 && std::abs(c.step) >= limit)
                continue;
            const int32_t writePos = c.writePos >= 0 ? c.writePos : history.inputMask - 100;
            for (size_t k = 0; k < line.size(); ++k)
                history.write(writePos + (int32_t)k - base, (float)line[k]);
            SCOPED_TRACE(std::string(c.what) + (lanes ? ", choosing lanes" : ", branching") + ", run from " +
                         std::to_string(writePos));
            const float first = 3.0f; // the run starts at block sample 2
            alignas(64) float out[kMaxRun + 16] {};
            if (lanes == 16)
                addGlidingLanes<Lanes16, LaneIndex16>(history, writePos, c.delay, c.step, c.gain, c.gainStep, first,
                                                      c.n, out);
            else if (lanes == 8)
                addGlidingLanes(history, writePos, c.delay, c.step, c.gain, c.gainStep, first, c.n, out);
            else
                addGliding(history, writePos, c.delay, c.step, c.gain, c.gainStep, first, c.n, out);
            double worst = 0;
            for (int i = 0; i < c.n; ++i)
            {
                // Sample i sits at writePos + i; the read lands delay samples before it, between two stored
                // samples, and is weighted by the gain of that sample.
                const double t = (double)first + i;
                const double at = base + i - ((double)c.delay + t * (double)c.step);
                const double whole = std::floor(at), frac = at - whole;
                const double a = line[(size_t)whole], b = line[(size_t)whole + 1];
                const double gain = (double)c.gain + t * (double)c.gainStep;
                worst = std::max(worst, std::abs((a + (b - a) * frac) * gain - out[i]));
            }
            // Choosing lanes measures each delay from a nearby whole number, so it keeps more precision.
            EXPECT_LT(worst, lanes > 0 ? 5e-6 : 5e-4) << "worst " << worst;
        }
}

// The pre-delay's read is the gliding sum with a gain of one, into a cleared run.
TEST(InputHistory, ReadRunIsTheGlidingSumAtUnitGain)
{
    InputHistory history;
    history.prepare(48000.0);
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> uni(-1, 1);
    for (int32_t k = 0; k <= history.inputMask; ++k)
        history.write(k, uni(rng));
    for (const float step : { 0.0f, 0.03f, -1.7f })
    {
        alignas(32) float read[kMaxRun + 8], sum[kMaxRun + 8] {};
        std::fill(std::begin(read), std::end(read), 9.0f); // readRun must not add to what was there
        history.readRun(5000, 700.25f, step, 1.0f, 100, read);
        if (isZero(step))
        {
            float w = 0.0f;
            const float* src = history.steadyRun(5000, 700.25f, w);
            for (int i = 0; i < 100; ++i)
                sum[i] = src[i] + (src[i + 1] - src[i]) * w;
        }
        else
            addGliding(history, 5000, 700.25f, step, 1.0f, 0.0f, 1.0f, 100, sum);
        for (int i = 0; i < 100; ++i)
            EXPECT_EQ(read[i], sum[i]) << "step " << step << ", sample " << i;
    }
}
