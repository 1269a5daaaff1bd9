/*
 * Turns room settings into dimensions, decay times and object positions, and compares them with
 * expected figures. The first three tests hand a list of parameter overrides to geometryAt and
 * read the geometry it returns; an empty list gives the default Studio. The last test builds a
 * processor instead and holds its room table against the choices of the "room" parameter.
 */
#include "Fixture.h"

#include <gtest/gtest.h>

TEST(Geometry, DefaultStudio)
{
    const auto g = geometryAt({});
    EXPECT_FLOAT_EQ(g.width, 7);
    EXPECT_FLOAT_EQ(g.depth, 5);
    EXPECT_FLOAT_EQ(g.height, 3.2f);
    // Follows from the three lengths: 7 * 5 * 3.2 = 112, and the area below is 2 * (35 + 22.4 +
    // 16) = 146.8.
    EXPECT_NEAR(g.volume, 112, 1e-3);
    EXPECT_NEAR(g.area, 146.8, 1e-3);
    EXPECT_NEAR(g.rt60[0], 0.550, 0.001);
    EXPECT_NEAR(g.rt60[1], 0.422, 0.001);
    EXPECT_NEAR(g.rt60[2], 0.270, 0.001);
    EXPECT_FLOAT_EQ(g.srcX, 3.5f);
    EXPECT_FLOAT_EQ(g.srcY, 1.5f);
    EXPECT_FLOAT_EQ(g.mic1X, 2.24f);
    EXPECT_FLOAT_EQ(g.mic1Y, 3.9f);
    EXPECT_FLOAT_EQ(g.mic2X, 4.76f);
    EXPECT_FLOAT_EQ(g.mic2Y, 3.9f);
    EXPECT_FLOAT_EQ(g.srcZ, 0.8f);
    EXPECT_FLOAT_EQ(g.micZ, 1.8f);
    EXPECT_EQ(g.numMics, 2);
    EXPECT_EQ(g.micMode, 0);
    EXPECT_FALSE(g.cardioid);
}

TEST(Geometry, ReverberationTimesAndTheirLimits)
{
    const auto boothDead = geometryAt({ { "room", 0 }, { "surface", 0 } });
    EXPECT_NEAR(boothDead.rt60[1], 0.066, 0.001);
    // The high band rests exactly on the 0.05 s floor, hence float equality; the mid band at 0.066
    // s is still above it.
    EXPECT_FLOAT_EQ(boothDead.rt60[2], 0.05f);

    const auto warehouseLive = geometryAt({ { "room", 4 }, { "surface", 2 }, { "size", 135 } });
    // 12 s is the upper limit, reached by the low band of the largest, liveliest setting.
    EXPECT_FLOAT_EQ(warehouseLive.rt60[0], 12.0f);
    EXPECT_FLOAT_EQ(warehouseLive.width, 27.0f);
}

TEST(Geometry, ObjectsKeepClearOfWallsAndCeiling)
{
    struct Case
    {
        const char* what;
        Settings settings;
        std::function<void(const RoomProcessor::Geo&)> check;
    };
    const Case cases[] = {
        { "position 0 sits 0.3 m from the wall",
          { { "sx", 0 }, { "sy", 0 } },
          [](const auto& g) {
              EXPECT_FLOAT_EQ(g.srcX, 0.3f);
              EXPECT_FLOAT_EQ(g.srcY, 0.3f);
          } },
        { "position 1 sits 0.3 m from the opposite wall",
          { { "m1x", 1 }, { "m1y", 1 } },
          [](const auto& g) {
              // The far limit is the dimension less the margin: 7 - 0.3 = 6.7 and 5 - 0.3 = 4.7.
              EXPECT_FLOAT_EQ(g.mic1X, 6.7f);
              EXPECT_FLOAT_EQ(g.mic1Y, 4.7f);
          } },
        { "microphones keep 0.2 m under the ceiling",
          { { "room", 0 }, { "size", 75 }, { "height", 1.8f } },
          [](const auto& g) {
              EXPECT_FLOAT_EQ(g.height, 1.875f);
              // A height of 1.8 would leave only 0.075 m under this ceiling, so it is lowered to
              // 1.875 - 0.2 = 1.675.
              EXPECT_NEAR(g.micZ, 1.675f, 1e-6);
          } },
        { "XY pair ignores microphone 2 and is cardioid",
          { { "mics", 1 }, { "m2x", 0.1f }, { "pattern", 0 } },
          [](const auto& g) {
              EXPECT_FLOAT_EQ(g.mic2X, g.mic1X);
              EXPECT_FLOAT_EQ(g.mic2Y, g.mic1Y);
              // Sharing one position does not merge the pair: two channels remain, unlike mono
              // below.
              EXPECT_EQ(g.numMics, 2);
              EXPECT_TRUE(g.cardioid);
          } },
        { "mono renders one channel at microphone 1",
          { { "mics", 2 }, { "m2x", 0.1f } },
          [](const auto& g) {
              EXPECT_FLOAT_EQ(g.mic2X, g.mic1X);
              EXPECT_EQ(g.numMics, 1);
              EXPECT_FALSE(g.cardioid);
          } },
        { "a dynamic microphone is cardioid", { { "mictype", 2 } }, [](const auto& g) { EXPECT_TRUE(g.cardioid); } },
        { "source height follows the source",
          { { "source", 3 } },
          [](const auto& g) { EXPECT_FLOAT_EQ(g.srcZ, 1.6f); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.check(geometryAt(c.settings));
    }
}

TEST(Geometry, RoomTableNamesMatchTheChoices)
{
    RoomProcessor proc;
    auto* room = dynamic_cast<juce::AudioParameterChoice*>(proc.tree.getParameter("room"));
    // Choices are stored by index, so the order must match as well as the names.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(room->choices[i], RoomProcessor::room(i).name);
}
