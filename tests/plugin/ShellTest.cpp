/*
 * Checks what a host learns about the processor without rendering any audio: its identity, its
 * single program, its buses, its tail length and which channel layouts it takes. A last test makes
 * sure that two instances do not share parameter values.
 */
#include "Fixture.h"

#include <gtest/gtest.h>

TEST(Shell, IdentityProgramsAndTail)
{
    RoomProcessor proc;
    EXPECT_EQ(proc.getName(), "QX Room");
    EXPECT_FALSE(proc.acceptsMidi());
    EXPECT_FALSE(proc.producesMidi());
    EXPECT_TRUE(proc.hasEditor());
    EXPECT_EQ(proc.getLatencySamples(), 0);
    EXPECT_EQ(proc.getNumPrograms(), 1);
    EXPECT_EQ(proc.getProgramName(0), "");
    // There is only program 0, so 7 is out of range and must still give an empty name. Selecting
    // program 3 below likewise leaves 0 current.
    EXPECT_EQ(proc.getProgramName(7), "");
    proc.setCurrentProgram(3);
    EXPECT_EQ(proc.getCurrentProgram(), 0);
    EXPECT_EQ(proc.getBypassParameter(), nullptr);
    EXPECT_EQ(proc.getBus(true, 0)->getName(), "Input");
    EXPECT_EQ(proc.getBus(false, 0)->getName(), "Output");
    EXPECT_EQ(proc.getMainBusNumInputChannels(), 2);
    EXPECT_EQ(proc.getMainBusNumOutputChannels(), 2);

    for (int room = 0; room < 5; ++room)
    {
        // The five rooms lie evenly over the normalised range, so room 1 is 0.25 and room 4 is 1.
        // The tail length must be the same for each of them.
        proc.tree.getParameter("room")->setValueNotifyingHost(room / 4.0f);
        EXPECT_DOUBLE_EQ(proc.getTailLengthSeconds(), 8.0);
    }
}

TEST(Shell, OffersMonoAndStereoInToStereoOutOnly)
{
    using Set = juce::AudioChannelSet;
    struct Case
    {
        const char* what;
        Set in, out;
        bool accepted;
    };
    const Case cases[] = {
        { "mono to stereo", Set::mono(), Set::stereo(), true },
        { "stereo to stereo", Set::stereo(), Set::stereo(), true },
        { "stereo to mono", Set::stereo(), Set::mono(), false },
        { "mono to mono", Set::mono(), Set::mono(), false },
        { "input disabled", Set::disabled(), Set::stereo(), false },
        { "output disabled", Set::stereo(), Set::disabled(), false },
        { "5.1 to stereo", Set::create5point1(), Set::stereo(), false },
        { "stereo to 5.1", Set::stereo(), Set::create5point1(), false },
        { "LCR to stereo", Set::createLCR(), Set::stereo(), false },
    };
    RoomProcessor proc;
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add(c.in);
        layout.outputBuses.add(c.out);
        EXPECT_EQ(proc.checkBusesLayoutSupported(layout), c.accepted) << c.what;
    }
    // Without any buses there is no main input or output to look at, and the layout must still be
    // refused.
    juce::AudioProcessor::BusesLayout noBuses;
    EXPECT_FALSE(proc.checkBusesLayoutSupported(noBuses));
}

TEST(Shell, InstancesKeepTheirOwnParameters)
{
    RoomProcessor a, b;
    // Width starts at 100, so b would show 0 if the two instances shared their storage.
    a.tree.getParameter("width")->setValueNotifyingHost(0.0f);
    EXPECT_FLOAT_EQ(a.tree.getRawParameterValue("width")->load(), 0.0f);
    EXPECT_FLOAT_EQ(b.tree.getRawParameterValue("width")->load(), 100.0f);
}
