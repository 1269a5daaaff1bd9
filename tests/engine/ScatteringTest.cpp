// The walls' scattering of the second and third orders: each reflection keeps its arrival and its energy, and
// spreads over milliseconds, not over the room's whole decay, at every rate.
#include "engine/Geometry.h"
#include "engine/Scattering.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST(Scattering, AReflectionKeepsItsArrivalAndEnergyAndSpreadsOverMilliseconds)
{
    for (double fs : { 8000.0, 44100.0, 48000.0, 96000.0, 384000.0 })
    {
        SCOPED_TRACE(fs);
        Scattering s;
        s.prepare(fs);
        // A click, then silence, in runs of odd lengths as the renderer makes them.
        const int n = (int)(0.2 * fs);
        std::vector<float> x((size_t)n, 0.0f);
        x[0] = 1.0f;
        for (int i = 0, run = 1; i < n; i += run, run = run % 200 + 37)
            s.process(x.data() + i, std::min(run, n - i));

        double energy = 0, within = 0;
        for (int i = 0; i < n; ++i)
        {
            energy += (double)x[(size_t)i] * x[(size_t)i];
            if (i < (int)(0.06 * fs))
                within += (double)x[(size_t)i] * x[(size_t)i];
        }
        EXPECT_NEAR(energy, 1.0, 1e-3);                    // an all-pass: nothing lost, nothing added
        EXPECT_NE(x[0], 0.0f);                             // heard from its arrival on
        EXPECT_GT(within / energy, 0.999);                 // and over within 60 ms
        EXPECT_LT(std::abs(x[0]) * std::abs(x[0]), 0.5);   // spread, not left a click
    }
}

// Small rooms keep their reflections as they are, large ones scatter from the split up, and the split only ever
// falls as a room grows.
TEST(Scattering, SmallRoomsStayExactAndLargeOnesScatterAboveTheSplit)
{
    const double fs = 48000.0;
    auto splitHz = [&](double meanFreeTime) {
        return -std::log(1.0 - Scattering::splitCoefficient(meanFreeTime, fs)) * fs / (2 * M_PI);
    };
    EXPECT_GT(splitHz(0.004), 15000.0);
    EXPECT_NEAR(splitHz(0.012), 1000.0, 1.0);
    double last = splitHz(0.005);
    for (double t = 0.0051; t < 0.009; t += 0.0001)
    {
        const double now = splitHz(t);
        EXPECT_LE(now, last);
        last = now;
    }
}
