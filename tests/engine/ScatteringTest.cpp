// The walls' scattering of the second and third orders: each reflection keeps its arrival and its energy, and
// spreads over milliseconds, not over the room's whole decay, at every rate.
#include "engine/Scattering.h"
#include "Fixture.h"
#include "engine/Run.h"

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

        double energy = 0, moment = 0, within = 0;
        for (int i = 0; i < n; ++i)
        {
            const double e = (double)x[(size_t)i] * x[(size_t)i];
            energy += e;
            moment += e * i / fs;
            within += i < (int)(0.06 * fs) ? e : 0.0;
        }
        EXPECT_NEAR(energy, 1.0, 1e-3); // an all-pass: nothing lost, nothing added
        EXPECT_NE(x[0], 0.0f);          // heard from its arrival on
        // Its energy centred a few milliseconds on, whatever the rate, and over within 60 ms.
        EXPECT_GT(moment / energy, 0.004);
        EXPECT_LT(moment / energy, 0.012);
        EXPECT_GT(within / energy, 0.999);
    }
}

// The Booth up to its default size keeps its reflections exact (nothing is split off to scatter), the three
// large rooms scatter from 1 kHz up at every size, and no room scatters less as it grows.
TEST(Scattering, TheBoothStaysExactTheLargeRoomsScatterAndNoRoomScattersLessAsItGrows)
{
    for (double fs : { 8000.0, 48000.0, 384000.0 })
        for (int room = 0; room < 5; ++room)
        {
            float last = 1.0f;
            for (float size = 75; size <= 135; size += 5)
            {
                SCOPED_TRACE(testing::Message() << fs << " Hz, room " << room << ", size " << size);
                const float c = Scattering::splitCoefficient(
                    meanFreeTime(geometryAt({ { "room", (float)room }, { "size", size } })), fs);
                if (room == 0 && size <= 100)
                {
                    EXPECT_EQ(c, 1.0f);
                }
                if (room >= 2)
                {
                    EXPECT_NEAR(c, onePoleCoefficient(1000.0, fs), 1e-6);
                }
                EXPECT_LE(c, last);
                last = c;
            }
        }
}
