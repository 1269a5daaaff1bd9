/*
 * Checks the preset bank, the rules for what a reset leaves alone, and how applyPreset writes a
 * preset into a processor. Index 0 means the default state, and index n from 1 up means bank entry
 * n - 1, headers included. Most application tests scramble a fresh RoomProcessor, apply an index
 * with or without reset, then compare plain values. Those that also count gestures attach a
 * GestureLog after the scrambling, so that only the preset's own changes are recorded.
 */
#include "shared/presets/Presets.h"
#include "Fixture.h"

#include <gtest/gtest.h>

namespace
{
// Holds the normalised values in the processor's own parameter order, so two snapshots of one
// processor can be compared exactly.
std::vector<float> snapshot(RoomProcessor& proc)
{
    std::vector<float> v;
    for (auto* p : proc.getParameters())
        v.push_back(p->getValue());
    return v;
}

// A processor moved away from its defaults everywhere a test looks.
void scramble(RoomProcessor& p)
{
    setPlain(p, "sx", 0.9f);
    setPlain(p, "m1y", 0.1f);
    setPlain(p, "width", 40);
    // Mix, out and bypass are moved too, so that a reset which wrongly touched them would show.
    setPlain(p, "mix", 60);
    setPlain(p, "out", -6);
    setPlain(p, "lcbyp", 1);
    setPlain(p, "hcbyp", 1);
    setPlain(p, "bypass", 1);
    setPlain(p, "room", 4);
}
} // namespace

TEST(Presets, BankLookupByExactName)
{
    const auto& bank = qx::presetsFor("QX Room");
    ASSERT_EQ(bank.size(), 26u);
    EXPECT_STREQ(bank[0].name, "#Drums");
    EXPECT_STREQ(bank[1].name, "Plimo Drum Bus");
    EXPECT_STREQ(bank[11].name, "#Guitar amps");
    EXPECT_STREQ(bank[25].name, "Brass Big Room");
    EXPECT_TRUE(qx::presetsFor("qx room").empty());
    EXPECT_TRUE(qx::presetsFor("").empty());

    // The category starts at -1 and moves on at each header, so the bank has to open with one.
    // Four headers and 10 + 3 + 3 + 6 presets make the 26 entries.
    int perCategory[4] = {}, category = -1;
    for (const auto& p : bank)
    {
        if (p.name[0] == '#')
        {
            ++category;
            EXPECT_TRUE(p.values.empty());
        }
        else
            ++perCategory[category];
    }
    EXPECT_EQ(perCategory[0], 10);
    EXPECT_EQ(perCategory[1], 3);
    EXPECT_EQ(perCategory[2], 3);
    EXPECT_EQ(perCategory[3], 6);
}

TEST(Presets, EveryPresetNamesRealParametersAndChoices)
{
    RoomProcessor proc;
    for (const auto& preset : qx::presetsFor("QX Room"))
        for (const auto& v : preset.values)
        {
            SCOPED_TRACE(std::string(preset.name) + " / " + v.param);
            auto* param = proc.tree.getParameter(v.param);
            ASSERT_NE(param, nullptr);
            // A choice parameter is listed by its text, which has to match a choice; any other
            // parameter has a null text and a number within its range, both ends included.
            if (auto* choice = dynamic_cast<juce::AudioParameterChoice*>(param))
            {
                ASSERT_NE(v.text, nullptr);
                EXPECT_GE(choice->choices.indexOf(v.text), 0);
            }
            else
            {
                EXPECT_EQ(v.text, nullptr);
                const auto& r = param->getNormalisableRange();
                EXPECT_TRUE(v.number >= r.start && v.number <= r.end);
            }
        }
}

TEST(Presets, IndexMapIsPerProcessor)
{
    RoomProcessor a, b;
    EXPECT_FALSE(qx::presetIndexMap().holds(&a));
    // -1 means nothing chosen yet, which differs from 0, the default.
    EXPECT_EQ(qx::presetIndexMap().indexOf(&a), -1);
    qx::presetIndexMap().set(&a, 4);
    qx::presetIndexMap().set(&b, 13);
    EXPECT_EQ(qx::presetIndexMap().indexOf(&a), 4);
    EXPECT_EQ(qx::presetIndexMap().indexOf(&b), 13);
    // The map is shared by the whole process and keyed by address, so no entry may stay behind for
    // a later processor at the same address.
    qx::presetIndexMap().forget(&a);
    qx::presetIndexMap().forget(&b);
}

TEST(Presets, KeepRules)
{
    EXPECT_TRUE(qx::presetKeeps("QX Room", "mix"));
    EXPECT_TRUE(qx::presetKeeps("QX Room", "out"));
    EXPECT_TRUE(qx::presetKeeps("QX Room", "bypass"));
    EXPECT_TRUE(qx::presetKeeps("QX Room", "StereoLINK"));
    EXPECT_FALSE(qx::presetKeeps("QX Other", "mix"));
    EXPECT_FALSE(qx::presetKeeps("QX Room", "width"));
    EXPECT_FALSE(qx::presetKeeps("QX Room", "Out"));
}

TEST(Presets, DefaultAndOutOfRangeIndicesResetAllButBypass)
{
    // With 26 entries the last valid index is 26, so 27 is the first beyond the end. Unlike a real
    // preset, these indices put mix and out back to their defaults as well.
    for (int index : { 0, 27, -1, 1000 })
    {
        SCOPED_TRACE(index);
        RoomProcessor proc, fresh;
        scramble(proc);
        qx::applyPreset(proc, index, true);
        for (auto* id : RoomProcessor::kIds)
        {
            if (std::string(id) != "bypass")
            {
                EXPECT_FLOAT_EQ(plainValue(proc, id), plainValue(fresh, id)) << id;
            }
        }
        EXPECT_FLOAT_EQ(plainValue(proc, "bypass"), 1.0f);
    }
}

TEST(Presets, HeadersAndDefaultWithoutResetChangeNothing)
{
    struct Case
    {
        int index;
        bool reset;
    };
    // 1, 12 and 20 are bank entries 0, 11 and 19, all headers, which do nothing even when a reset
    // is asked for.
    for (const auto& c : { Case { 1, true }, Case { 12, true }, Case { 20, false }, Case { 0, false } })
    {
        SCOPED_TRACE(c.index);
        RoomProcessor proc;
        scramble(proc);
        const auto before = snapshot(proc);
        GestureLog log(proc);
        qx::applyPreset(proc, c.index, c.reset);
        EXPECT_EQ(snapshot(proc), before);
        // Equal values alone would not reveal a parameter rewritten with the value it already had;
        // an empty log does.
        EXPECT_TRUE(log.begins.empty());
    }
}

TEST(Presets, StudioDrumRoomResetsPlacesButKeepsMixAndOutput)
{
    RoomProcessor proc;
    scramble(proc);
    qx::applyPreset(proc, 4, true);
    EXPECT_FLOAT_EQ(plainValue(proc, "sx"), 0.5f);
    EXPECT_FLOAT_EQ(plainValue(proc, "sy"), 0.3f);
    EXPECT_FLOAT_EQ(plainValue(proc, "m1x"), 0.32f);
    EXPECT_FLOAT_EQ(plainValue(proc, "m1y"), 0.78f);
    EXPECT_FLOAT_EQ(plainValue(proc, "m2x"), 0.68f);
    EXPECT_FLOAT_EQ(plainValue(proc, "m2y"), 0.78f);
    EXPECT_FLOAT_EQ(plainValue(proc, "width"), 100);
    EXPECT_FLOAT_EQ(plainValue(proc, "lcbyp"), 0);
    EXPECT_FLOAT_EQ(plainValue(proc, "hcbyp"), 0);
    EXPECT_FLOAT_EQ(plainValue(proc, "room"), 1);
    // Mix and out still have their scrambled values although a reset was asked for.
    EXPECT_FLOAT_EQ(plainValue(proc, "mix"), 60);
    EXPECT_FLOAT_EQ(plainValue(proc, "out"), -6);
    EXPECT_FLOAT_EQ(plainValue(proc, "bypass"), 1);
}

TEST(Presets, ValuesArriveAsOneCompleteGestureEach)
{
    RoomProcessor proc;
    scramble(proc);
    GestureLog log(proc);
    qx::applyPreset(proc, 2, true); // "Plimo Drum Bus" lists mix
    // The keep rule holds back only the reset: a preset that lists mix still sets it.
    EXPECT_FLOAT_EQ(plainValue(proc, "mix"), 29);
    EXPECT_FLOAT_EQ(plainValue(proc, "crush"), 24);
    EXPECT_FLOAT_EQ(plainValue(proc, "lowcut"), 116);
    EXPECT_FLOAT_EQ(plainValue(proc, "highcut"), 9180);
    EXPECT_EQ(log.begins, log.ends);
    // Reset pass: the moved parameters (not bypass, mix, out); values pass: all 22 listed, even unchanged.
    EXPECT_EQ(log.begins.size(), 22u + 6u);
    // One change per gesture. The six from the reset are sx, m1y, width, lcbyp, hcbyp and room.
    EXPECT_EQ(log.begins.size(), log.changed.size());
}

TEST(Presets, WithoutResetOnlyTheListedValuesChange)
{
    RoomProcessor proc;
    scramble(proc);
    qx::applyPreset(proc, 6, false); // "Crushed Mono Room"
    EXPECT_FLOAT_EQ(plainValue(proc, "crush"), 80);
    EXPECT_FLOAT_EQ(plainValue(proc, "mics"), 2);
    EXPECT_FLOAT_EQ(plainValue(proc, "mictype"), 2);
    // Width and lcbyp are not listed by this preset, so without a reset they stay as scrambled.
    EXPECT_FLOAT_EQ(plainValue(proc, "width"), 40);
    EXPECT_FLOAT_EQ(plainValue(proc, "lcbyp"), 1);
}

TEST(Presets, AForeignChoiceTextIsSkippedAndTheRestApplied)
{
    RoomProcessor proc;
    // Starting from 3 shows that an unknown text leaves the choice alone instead of falling back
    // to the first one.
    setPlain(proc, "room", 3);
    // The two entries that cannot be applied come first, so stopping at either would leave width,
    // size and height unset.
    const qx::Preset odd { "Odd",
                           { { "room", 0, "Cathedral" },
                             { "nosuch", 1, nullptr },
                             { "width", 30, nullptr },
                             { "size", 500, nullptr },
                             { "height", 0, "2.5" } } };
    qx::applyPreset(proc, &odd, false);
    EXPECT_FLOAT_EQ(plainValue(proc, "room"), 3);
    EXPECT_FLOAT_EQ(plainValue(proc, "width"), 30);
    EXPECT_FLOAT_EQ(plainValue(proc, "size"), 135);    // clamped to the range
    EXPECT_FLOAT_EQ(plainValue(proc, "height"), 2.5f); // text through the parameter's own conversion
}
