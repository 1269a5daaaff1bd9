// The history's gliding read, run-wise, against reading every sample at its own delay in double precision.
#include "engine/InputHistory.h"
#include "engine/Run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

TEST(InputHistory, GlidingReadMatchesReadingEverySampleOnItsOwn)
{
    struct Case
    {
        const char* what;
        float delay, step;
        int n;
    };
    const Case cases[] = {
        { "slowly farther", 412.3f, 0.013f, kMaxRun },  { "slowly nearer", 980.6f, -0.021f, kMaxRun },
        { "fast, farther", 40.5f, 3.7f, 200 },          { "fast, nearer", 1500.25f, -2.9f, 131 },
        { "a run shorter than eight", 77.7f, 0.4f, 5 }, { "almost still", 300.5f, 1e-9f, kMaxRun },
    };
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> uni(-1, 1);
    InputHistory history;
    history.prepare(48000.0, 0.8);
    const int32_t writePos = history.inputMask - 100; // the run wraps around the ring
    std::vector<double> past(4000);
    for (size_t k = 0; k < past.size(); ++k)
    {
        past[k] = uni(rng);
        history.write(writePos - (int32_t)k, (float)past[k]); // past[k] is k samples before the run's first
    }
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const float first = 3.0f; // the run starts at block sample 2
        alignas(32) float out[kMaxRun + 8];
        history.readRun(writePos, c.delay, c.step, first, c.n, out);
        double worst = 0;
        for (int i = 0; i < c.n; ++i)
        {
            // Sample i sits at writePos + i; the read lands delay samples before it, between two stored samples.
            const double delay = (double)c.delay + ((double)first + i) * (double)c.step - i;
            const double whole = std::floor(delay), frac = delay - whole;
            const double a = past[(size_t)whole], b = past[(size_t)whole + 1];
            worst = std::max(worst, std::abs(a + (b - a) * frac - out[i]));
        }
        EXPECT_LT(worst, 5e-4) << "worst " << worst;
    }
}
