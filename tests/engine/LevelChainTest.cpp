// The level chain, against values worked out by hand from the design (image sources, room constant,
// line gains) for a few settings.
#include "Fixture.h"

#include <gtest/gtest.h>

// Sets up a fresh processor for each table row, renders one short silent block through it and
// compares the levels it then reports with the row's numbers. The two-microphone rows also check
// the second microphone's early energy.
TEST(LevelChain, ValuesWorkedOutFromTheDesign)
{
    struct Case
    {
        const char* what;
        // Parameter ids with plain values; an id left out keeps the rig's default. The list's
        // backing array lives as long as the table.
        std::initializer_list<std::pair<const char*, float>> settings;
        float earlyTime, energy1, energy2, reverbEnergy, lateSend, wetNorm;
    };
    const Case cases[] = {
        { "default: Studio, Natural, spaced omni pair",
          {},
          0.0259993f,
          0.60743f,
          0.60743f,
          0.628892f,
          1.85986f,
          0.314776f },
        { "Stone Room, Live, mono cardioid, early -6 dB, tail +3 dB",
          { { "room", 3 }, { "surface", 2 }, { "mics", 2 }, { "pattern", 1 }, { "early", -6 }, { "late", 3 } },
          0.0403261f,
          0.222956f,
          0.222956f,
          1.09632f,
          1.33443f,
          0.233673f },
        { "Warehouse at 135 %, XY pair, early -24 dB",
          { { "room", 4 }, { "size", 135 }, { "mics", 1 }, { "early", -24 } },
          0.0999231f,
          0.0313205f,
          0.0304975f,
          0.126072f,
          0.400321f,
          0.985249f },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.what);
        // A new rig per row, so no setting carries over from the row before.
        Rig rig(48000, 64);
        for (const auto& [id, v] : k.settings)
            rig.set(id, v);
        juce::AudioBuffer<float> block(2, 64);
        // Silence is enough, since the expected levels follow from the settings and not from the
        // signal.
        block.clear();
        rig.render(block);
        const auto l = rig->levels();
        // Tolerances are relative, 0.1 % of each expected value: about 0.000026 for 0.0259993,
        // about 0.0019 for 1.85986.
        EXPECT_NEAR(l.earlyTime, k.earlyTime, 1e-3f * k.earlyTime);
        EXPECT_NEAR(l.earlyEnergy[0], k.energy1, 1e-3f * k.energy1);
        // A mono row's second energy merely repeats the first and goes unchecked.
        if (rig->geo().numMics == 2)
        {
            EXPECT_NEAR(l.earlyEnergy[1], k.energy2, 1e-3f * k.energy2);
        }
        EXPECT_NEAR(l.reverbEnergy, k.reverbEnergy, 1e-3f * k.reverbEnergy);
        EXPECT_NEAR(l.lateSend, k.lateSend, 1e-3f * k.lateSend);
        EXPECT_NEAR(l.wetNorm, k.wetNorm, 1e-3f * k.wetNorm);
    }
}
