/*
 * Pins the delay lengths, resize fade and level targets that the tail derives from a room's
 * geometry, at 48 kHz. Most tests start from a tail that has its lengths in force at once; the
 * resize tests then ask for another room without that shortcut and watch the fade state. The level
 * test adds decay gains and onset, in that order, and reads the resulting targets without
 * rendering.
 */
#include "Fixture.h"

#include <gtest/gtest.h>

namespace
{
Tail structured(const RoomProcessor::Geo& g, double fs = 48000.0)
{
    Tail t;
    t.prepare(fs);
    t.structure(g, fs, true);
    return t;
}
} // namespace

TEST(Tail, StudioLineAndDiffuserLengths)
{
    const auto t = structured(geometryAt({}));
    // The shortest line shows the rule: 0.007 s at 48 kHz is 336 samples, and setting the lowest
    // bit makes it the odd 337.
    const int32_t lines[16] = { 337, 371, 393, 435, 455, 497, 541, 573, 627, 657, 719, 785, 827, 905, 965, 1055 };
    // By the room's size the diffusers would take 0.445 of their base times; ringing for at most a third of the
    // 0.27 s treble decay holds them to 0.424.
    const int32_t diffusers[4] = { 87, 144, 229, 319 };
    for (int j = 0; j < 16; ++j)
        EXPECT_EQ(t.fdnLength[j], lines[j]) << j;
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(t.diffuserLength[k], diffusers[k]) << k;
    // The masks are one less than a power of two, so a bitwise AND can wrap a buffer index.
    EXPECT_EQ(t.fdnMask + 1, 8192);
    EXPECT_EQ(t.diffuserMask + 1, 4096);
}

TEST(Tail, SmallRoomsSitOnTheLengthLimits)
{
    const auto studio = structured(geometryAt({}));
    for (float size : { 75.0f, 100.0f, 135.0f })
    {
        const auto booth = structured(geometryAt({ { "room", 0 }, { "size", size } }));
        EXPECT_TRUE(std::equal(booth.fdnLength, booth.fdnLength + 16, studio.fdnLength)) << size;
    }
    // The sizes 129 and 131 bracket the point where the upper length limit of 0.023 s stops
    // holding, so the longest line is the one to watch for growth.
    const auto studio129 = structured(geometryAt({ { "size", 129 } }));
    EXPECT_TRUE(std::equal(studio129.fdnLength, studio129.fdnLength + 16, studio.fdnLength));
    const auto studio131 = structured(geometryAt({ { "size", 131 } }));
    EXPECT_GT(studio131.fdnLength[15], studio.fdnLength[15]);

    const auto warehouse = structured(geometryAt({ { "room", 4 }, { "size", 135 } }));
    EXPECT_NEAR(warehouse.fdnLength[15], 2929, 3);
}

TEST(Tail, ResizesOnlyForChangesBeyondOneThirtyThird)
{
    auto t = structured(geometryAt({ { "room", 2 } }));
    // A step from 100 to 101 % is too small to start a fade; a change of room does start one.
    t.structure(geometryAt({ { "room", 2 }, { "size", 101 } }), 48000.0, false);
    EXPECT_EQ(t.tailFadeState, 0);
    t.structure(geometryAt({ { "room", 4 } }), 48000.0, false);
    EXPECT_EQ(t.tailFadeState, 1);
}

TEST(Tail, FadeOutResizeFadeInTakesTwentyMilliseconds)
{
    Tail t = structured(geometryAt({}));
    const auto warehouse = geometryAt({ { "room", 4 } });
    t.structure(warehouse, 48000.0, false);
    ASSERT_EQ(t.tailFadeState, 1);
    InputHistory history;
    history.prepare(48000.0);
    float a[1] = {}, b[1] = {};
    int samples = 0, resizedAt = -1;
    // The cap of 4800 samples ends the loop if the fade never finishes, and the checks below then
    // fail instead of the test hanging.
    while (t.tailFadeState != 0 && samples < 4800)
    {
        // Blocks of one sample let the change of state be caught to the sample.
        t.render(Form::portable, history, samples, samples, 1, 1, 48000.0, a, b);
        ++samples;
        if (resizedAt < 0 && t.tailFadeState == 2)
            resizedAt = samples;
    }
    // State 1 fades out and state 2 fades in, each for 10 ms, or 480 samples; the new lengths must
    // be in place by the end.
    EXPECT_NEAR(resizedAt, 480, 1);
    EXPECT_NEAR(samples, 960, 2);
    EXPECT_TRUE(std::equal(t.fdnLength, t.fdnLength + 16, t.fdnLengthTarget));
}

TEST(Tail, LevelFollowsPatternAndLateGain)
{
    auto sendFor = [](std::initializer_list<std::pair<const char*, float>> settings, float lateGain) {
        const auto g = geometryAt(settings);
        Tail t = structured(g);
        t.decayGains(g, 48000.0);
        // An early time of 0.02 s and a direct delay of 400 samples give the pre-delay checked
        // last: 720 + 400 - 337 = 783 samples.
        t.onset(g, 48000.0, 0.02f, 400.0f, 0.0f, lateGain);
        return t;
    };
    const auto omni = sendFor({}, 1.0f);
    // Cardioid picks up a third of the reverberant energy, and the send is an amplitude, so it
    // falls by the square root of three.
    EXPECT_NEAR(sendFor({ { "pattern", 1 } }, 1.0f).lateSendTarget * std::sqrt(3.0f), omni.lateSendTarget, 1e-5f);
    EXPECT_NEAR(sendFor({}, std::pow(10.0f, -24.0f / 20.0f)).lateSendTarget,
                omni.lateSendTarget * std::pow(10.0f, -24.0f / 20.0f), 1e-6f);
    const auto mono = sendFor({ { "mics", 2 } }, 1.0f);
    for (float m : mono.tailMatrix)
        EXPECT_FLOAT_EQ(m, 0.7071f);
    const float spaced[4] = { 1, 0, 0, 1 };
    EXPECT_TRUE(std::equal(omni.tailMatrix, omni.tailMatrix + 4, spaced));
    // The tail's first echo lands three quarters into the early part, after the shortest line.
    EXPECT_NEAR(omni.preDelayTarget, 0.75f * 0.02f * 48000.0f + 400.0f - 337.0f, 1e-3f);
}
