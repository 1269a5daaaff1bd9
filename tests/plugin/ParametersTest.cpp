/*
 * Holds the parameters of a new RoomProcessor against the tables in the contract namespace and
 * against fixed examples. Two orders are in play: the layout order, in which a host sees the
 * parameters, and the order of kIds, which the processor's index constants follow. The later tests
 * cover how normalised values and typed text turn into plain values.
 */
#include "Fixture.h"
#include "ParameterContract.h"

#include <gtest/gtest.h>

TEST(Parameters, LayoutOrderNamesDefaultsAndTexts)
{
    RoomProcessor proc;
    const auto& params = proc.getParameters();
    ASSERT_EQ(params.size(), contract::kCount);
    for (int i = 0; i < contract::kCount; ++i)
    {
        const auto& e = contract::kLayout[i];
        SCOPED_TRACE(e.id);
        // getParameters gives base class pointers; the ID, the range and the conversion need the
        // ranged type.
        auto* p = dynamic_cast<juce::RangedAudioParameter*>(params[i]);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->getParameterID(), e.id);
        EXPECT_EQ(p->getName(100), e.name);
        EXPECT_EQ(p->getLabel(), e.label);
        EXPECT_EQ(p->getVersionHint(), 1);
        EXPECT_FLOAT_EQ(p->getNormalisableRange().start, e.start);
        EXPECT_FLOAT_EQ(p->getNormalisableRange().end, e.end);
        // Nothing has been set yet, so the live value must already be the default.
        EXPECT_FLOAT_EQ(proc.tree.getRawParameterValue(e.id)->load(), e.defaultValue);
        EXPECT_EQ(p->getCurrentValueAsText(), e.defaultText);
        EXPECT_FLOAT_EQ(p->convertFrom0to1(p->getDefaultValue()), e.defaultValue);
    }
}

TEST(Parameters, PlainValueTableFollowsItsOwnOrder)
{
    // kIds puts the two cut switches last, unlike the layout.
    const std::vector<std::string> ids(RoomProcessor::kIds, RoomProcessor::kIds + RoomProcessor::kNumParams);
    EXPECT_EQ(ids, std::vector<std::string>(contract::kPlainOrder, contract::kPlainOrder + contract::kCount));
    EXPECT_EQ(ids[RoomProcessor::pWidth], "width");
    EXPECT_EQ(ids[RoomProcessor::pLcByp], "lcbyp");
    RoomProcessor proc;
    for (const auto& id : ids)
        EXPECT_NE(proc.tree.getRawParameterValue(id), nullptr) << id;
}

TEST(Parameters, SkewPutsTheCutsMidpointsWhereUsersExpectThem)
{
    RoomProcessor proc;
    // 0.5 is the middle of the normalised range, so this pins the skew and not just the two ends.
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
    // Some typed values are not kept as they stand: 9183 becomes 9180 and -3.25 becomes -3.2.
    // Choices are typed by name and give their index, so "Warehouse" is 4.
    const Case cases[] = {
        { "sx", "0.35", 0.35f, "0.350" },           { "height", "2.5", 2.5f, "2.50" },
        { "early", "-3.25", -3.2f, "-3.2" },        { "lowcut", "116", 116.0f, "116" },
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
