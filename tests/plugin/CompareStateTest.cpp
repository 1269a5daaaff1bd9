// The A/B pair in the session: the setting not playing is kept as PARAMs that readers before the pair keep or
// ignore, sessions from before the pair load as they did, and A and B sound different and come back so.
#include "Fixture.h"
#include "plugin/StateFormat.h"
#include "shared/presets/FlatXml.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
juce::MemoryBlock save(RoomProcessor& p)
{
    juce::MemoryBlock blob;
    p.getStateInformation(blob);
    return blob;
}

void load(RoomProcessor& p, const juce::MemoryBlock& blob)
{
    p.setStateInformation(blob.getData(), (int)blob.getSize());
}

std::string textOf(const juce::MemoryBlock& blob)
{
    return { static_cast<const char*>(blob.getData()) + 8, blob.getSize() - 9 };
}

bool isOurs(const std::string& id)
{
    return std::any_of(RoomProcessor::kIds, RoomProcessor::kIds + RoomProcessor::kNumParams,
                       [&](const char* ours) { return id == ours; });
}

// A: "Huge Warehouse"-like (the warehouse, crush 40); B: a copy of it moved to the booth with the width narrowed.
void playTwoSettings(RoomProcessor& p)
{
    setPlain(p, "room", 4);
    setPlain(p, "crush", 40);
    p.editing.switchSetting(); // to B, a copy of A
    setPlain(p, "room", 0);
    setPlain(p, "width", 30);
}
} // namespace

TEST(CompareState, ThePairSurvivesASaveAndReopenWithBPlaying)
{
    RoomProcessor first;
    playTwoSettings(first);
    ASSERT_TRUE(first.editing.bIsActive());
    const auto blob = save(first);

    RoomProcessor reopened;
    load(reopened, blob);
    EXPECT_TRUE(reopened.editing.bIsActive());
    EXPECT_EQ(plainValue(reopened, "room"), 0.0f);
    EXPECT_EQ(plainValue(reopened, "width"), 30.0f);
    reopened.editing.switchSetting();
    EXPECT_FALSE(reopened.editing.bIsActive());
    EXPECT_EQ(plainValue(reopened, "room"), 4.0f);
    EXPECT_EQ(plainValue(reopened, "crush"), 40.0f);
    EXPECT_EQ(plainValue(reopened, "width"), 100.0f);
    // And written back as it came, the other way round.
    first.editing.switchSetting();
    EXPECT_EQ(save(reopened), save(first));
}

TEST(CompareState, ASessionFromBeforeThePairLoadsWithNoOtherSetting)
{
    const juce::File saved(QX_SAVED_FILES_DIR);
    juce::MemoryBlock session;
    ASSERT_TRUE(saved.getChildFile("state-edited").loadFileAsData(session));
    RoomProcessor proc;
    playTwoSettings(proc); // a pair held before the restore goes with it
    load(proc, session);
    EXPECT_EQ(plainValue(proc, "room"), 4.0f);
    EXPECT_EQ(plainValue(proc, "size"), 120.0f);
    EXPECT_FALSE(proc.editing.bIsActive());
    EXPECT_TRUE(proc.editing.stored().other.empty());
    EXPECT_EQ(save(proc), session); // no pair written where there is none
    // B, never switched to, starts as a copy.
    const auto values = proc.rawValues();
    proc.editing.switchSetting();
    EXPECT_EQ(proc.rawValues(), values);
}

// What the reader before the pair took, as it stood: a flat document of at most 16 KB, 256 elements of 8
// attributes, every PARAM it does not know kept (at most 64, each a plain ID of up to 64 bytes and a number of up
// to 32), and a library reader that binds the parameters it knows and leaves the rest.
TEST(CompareState, ASessionWithThePairPassesTheReadersBeforeIt)
{
    RoomProcessor proc;
    playTwoSettings(proc);
    const auto blob = save(proc);
    const auto text = textOf(blob);
    EXPECT_LE(text.size(), kMaxStateTextBytes / 2);

    const auto read = qx::readFlatXml(text.data(), text.size(), { kMaxStateTextBytes, 256, 8 });
    ASSERT_EQ(read.problem, "");
    std::vector<qx::ParamText> params;
    ASSERT_EQ(qx::readParams(read.document, params), "");
    size_t kept = 0;
    for (const auto& p : params)
    {
        if (isOurs(*p.id))
            continue;
        ++kept;
        SCOPED_TRACE(*p.id);
        EXPECT_LE(p.id->size(), kMaxForeignIdBytes);
        EXPECT_TRUE(std::all_of(p.id->begin(), p.id->end(), [](char c) {
            return std::isalnum((unsigned char)c) || c == '_' || c == '-' || c == '.';
        }));
        ASSERT_NE(p.value, nullptr);
        EXPECT_LE(p.value->size(), kMaxForeignValueBytes);
        EXPECT_TRUE(qx::strictNumber(*p.value).has_value()); // untrimmed, as the first reader read it
    }
    EXPECT_EQ(kept, (size_t)RoomProcessor::kNumParams + 1);
    EXPECT_LE(kept, kMaxForeignParams);

    // The library's own reader (the tree's replace) plays what was playing and ignores the rest.
    const auto xml = juce::AudioProcessor::getXmlFromBinary(blob.getData(), (int)blob.getSize());
    ASSERT_NE(xml, nullptr);
    RoomProcessor older;
    older.tree.replaceState(juce::ValueTree::fromXml(*xml));
    EXPECT_EQ(older.rawValues(), proc.rawValues());
}

TEST(CompareState, AAndBRenderDifferentlyAndTheSameAfterAReopen)
{
    // From silence each time: prepared afresh, nothing of the last render rings on.
    auto tail = [](Rig& r) {
        r->prepareToPlay(r.sampleRate, r.blockSize);
        return r.impulseResponse(0.5);
    };
    auto difference = [](const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b) {
        double d = 0, e = 0;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < a.getNumSamples(); ++i)
            {
                d += std::pow(a.getSample(ch, i) - b.getSample(ch, i), 2);
                e += std::pow(a.getSample(ch, i), 2);
            }
        return 10 * std::log10(d / e); // dB of the difference against A
    };
    Rig rig;
    playTwoSettings(*rig);
    const auto b = tail(rig);
    rig->editing.switchSetting();
    const auto a = tail(rig);
    EXPECT_GT(difference(a, b), -3.0);

    // Reopened from the session (A playing), each renders as before.
    juce::MemoryBlock blob;
    rig->getStateInformation(blob);
    Rig reopened;
    reopened->setStateInformation(blob.getData(), (int)blob.getSize());
    EXPECT_LT(difference(a, tail(reopened)), -100.0);
    reopened->editing.switchSetting();
    EXPECT_LT(difference(b, tail(reopened)), -100.0);
}

// A session this version wrote ("Huge Warehouse" as A; B its copy moved to the wood room, crush 30, width 60, and
// playing): read as meant and written back byte for byte, so later readers are held to it.
TEST(CompareState, ASavedSessionWithThePairReadsAsMeant)
{
    juce::MemoryBlock session;
    ASSERT_TRUE(juce::File(QX_SAVED_FILES_DIR).getChildFile("state-pair").loadFileAsData(session));
    RoomProcessor proc;
    load(proc, session);
    EXPECT_TRUE(proc.editing.bIsActive());
    for (const auto& [id, value] : { std::pair { "room", 2.0f }, { "crush", 30.0f }, { "width", 60.0f } })
        EXPECT_FLOAT_EQ(plainValue(proc, id), value) << id;
    EXPECT_EQ(save(proc), session);
    proc.editing.switchSetting();
    for (const auto& [id, value] : { std::pair { "room", 4.0f }, { "crush", 0.0f }, { "width", 100.0f } })
        EXPECT_FLOAT_EQ(plainValue(proc, id), value) << id;
}
