#include "Fixture.h"

#include <gtest/gtest.h>

namespace
{
struct Expected
{
    const char* id;
    const char* name;
    float defaultValue;
    const char* defaultText; // as the host shows it, label excluded
    const char* label;
    float start, end;
};

// Layout order: the order a host enumerates.
const Expected kTable[] = {
    { "bypass", "Bypass", 0, "Active", "", 0, 1 },
    { "room", "Room", 1, "Studio", "", 0, 4 },
    { "surface", "Surface", 1, "Natural", "", 0, 2 },
    { "size", "Size", 100, "100", "%", 75, 135 },
    { "source", "Source", 0, "Drums", "", 0, 5 },
    { "mics", "Mics", 0, "Spaced Pair", "", 0, 2 },
    { "mictype", "Mic", 0, "Condenser", "", 0, 2 },
    { "pattern", "Pattern", 0, "Omni", "", 0, 1 },
    { "height", "Mic Height", 1.8f, "1.80", "m", 0.3f, 4 },
    { "sx", "Source X", 0.5f, "0.500", "", 0, 1 },
    { "sy", "Source Y", 0.3f, "0.300", "", 0, 1 },
    { "m1x", "Mic 1 X", 0.32f, "0.320", "", 0, 1 },
    { "m1y", "Mic 1 Y", 0.78f, "0.780", "", 0, 1 },
    { "m2x", "Mic 2 X", 0.68f, "0.680", "", 0, 1 },
    { "m2y", "Mic 2 Y", 0.78f, "0.780", "", 0, 1 },
    { "align", "Timing", 0, "Natural", "", 0, 1 },
    { "early", "Early", 0, "0.0", "dB", -24, 6 },
    { "late", "Tail", 0, "0.0", "dB", -24, 6 },
    { "crush", "Crush", 0, "0", "%", 0, 100 },
    { "lowcut", "Low Cut", 30, "30", "Hz", 20, 600 },
    { "highcut", "High Cut", 20000, "20000", "Hz", 2000, 20000 },
    { "lcbyp", "Low Cut (bypass)", 0, "Active", "", 0, 1 },
    { "hcbyp", "High Cut (bypass)", 0, "Active", "", 0, 1 },
    { "width", "Width", 100, "100", "%", 0, 150 },
    { "mix", "Mix", 100, "100", "%", 0, 100 },
    { "out", "Output", 0, "0.0", "dB", -24, 12 },
};
} // namespace

TEST(Parameters, LayoutOrderNamesDefaultsAndTexts)
{
    RoomProcessor proc;
    const auto& params = proc.getParameters();
    ASSERT_EQ(params.size(), 26);
    for (int i = 0; i < 26; ++i)
    {
        const auto& e = kTable[i];
        SCOPED_TRACE(e.id);
        auto* p = dynamic_cast<juce::RangedAudioParameter*>(params[i]);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->getParameterID(), e.id);
        EXPECT_EQ(p->getName(100), e.name);
        EXPECT_EQ(p->getLabel(), e.label);
        EXPECT_EQ(p->getVersionHint(), 1);
        EXPECT_FLOAT_EQ(p->getNormalisableRange().start, e.start);
        EXPECT_FLOAT_EQ(p->getNormalisableRange().end, e.end);
        EXPECT_FLOAT_EQ(proc.tree.getRawParameterValue(e.id)->load(), e.defaultValue);
        EXPECT_EQ(p->getCurrentValueAsText(), e.defaultText);
        EXPECT_FLOAT_EQ(p->convertFrom0to1(p->getDefaultValue()), e.defaultValue);
    }
}

TEST(Parameters, PlainValueTableFollowsItsOwnOrder)
{
    // kIds puts the two cut switches last, unlike the layout.
    const std::vector<std::string> ids(RoomProcessor::kIds, RoomProcessor::kIds + RoomProcessor::kNumParams);
    EXPECT_EQ(ids[RoomProcessor::pWidth], "width");
    EXPECT_EQ(ids[RoomProcessor::pLcByp], "lcbyp");
    EXPECT_EQ(ids.back(), "hcbyp");
    RoomProcessor proc;
    for (const auto& id : ids)
        EXPECT_NE(proc.tree.getRawParameterValue(id), nullptr) << id;
}

TEST(Parameters, SkewPutsTheCutsMidpointsWhereUsersExpectThem)
{
    RoomProcessor proc;
    EXPECT_NEAR(proc.tree.getParameter("lowcut")->convertFrom0to1(0.5f), 120.0f, 0.5f);
    EXPECT_NEAR(proc.tree.getParameter("highcut")->convertFrom0to1(0.5f), 7000.0f, 5.0f);
}

TEST(Parameters, TextEntryRoundTrips)
{
    struct Case
    {
        const char* id;
        const char* typed;
        float plain;
        const char* shown;
    };
    const Case cases[] = {
        { "sx", "0.35", 0.35f, "0.350" },   { "height", "2.5", 2.5f, "2.50" },
        { "early", "-3.25", -3.2f, "-3.2" }, { "lowcut", "116", 116.0f, "116" },
        { "room", "Warehouse", 4.0f, "Warehouse" }, { "mics", "XY Pair", 1.0f, "XY Pair" },
        { "highcut", "9183", 9180.0f, "9180" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        RoomProcessor proc;
        auto* p = proc.tree.getParameter(c.id);
        p->setValueNotifyingHost(p->getValueForText(c.typed));
        EXPECT_NEAR(proc.tree.getRawParameterValue(c.id)->load(), c.plain, 1e-4f);
        EXPECT_EQ(p->getCurrentValueAsText(), c.shown);
    }
}
