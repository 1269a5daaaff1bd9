/*
 * Pins the saved state format and the rules for restoring it. A blob is the magic "VC2!", a
 * little-endian length, XML text and a zero; the helpers take the text out, let a test edit it and
 * wrap it again. The tests go from the exact layout, through round trips and edited sessions, to
 * invalid and random blobs, and end with files saved earlier. Where a blob must be ignored, a
 * snapshot taken before the restore is compared with one taken after it.
 */
#include "Fixture.h"
#include "shared/presets/UserPresets.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
juce::MemoryBlock save(RoomProcessor& proc)
{
    juce::MemoryBlock b;
    proc.getStateInformation(b);
    return b;
}

// Normalised values in the host's parameter order, unlike plainValue, which gives a single
// parameter in its own unit.
std::vector<float> snapshot(RoomProcessor& proc)
{
    std::vector<float> v;
    for (auto* p : proc.getParameters())
        v.push_back(p->getValue());
    return v;
}

juce::MemoryBlock wrap(const juce::String& xmlText) { return wrapState(xmlText.toStdString()); }

// Skips the eight header bytes and leaves out the final zero.
juce::String xmlOf(const juce::MemoryBlock& blob)
{
    return juce::String::fromUTF8((const char*)blob.getData() + 8, (int)blob.getSize() - 9);
}

} // namespace

TEST(State, BlobLayoutIsMagicLengthOneLineXmlAndZero)
{
    RoomProcessor proc;
    const auto blob = save(proc);
    const auto* bytes = static_cast<const uint8_t*>(blob.getData());
    ASSERT_GT(blob.getSize(), 9u);
    EXPECT_EQ(std::string((const char*)bytes, 4), "VC2!");
    // The last byte is cast before the shift: as an int, a value of 0x80 or more would be moved
    // into the sign bit.
    const uint32_t length = bytes[4] | bytes[5] << 8 | bytes[6] << 16 | (uint32_t)bytes[7] << 24;
    // The length counts the text only, without the header and the zero: a blob of 1009 bytes
    // announces 1000.
    EXPECT_EQ(length, blob.getSize() - 9);
    EXPECT_EQ(bytes[blob.getSize() - 1], 0);

    const auto text = xmlOf(blob);
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <QXRoom>"));
    EXPECT_FALSE(text.containsChar('\n'));

    const auto xml = juce::parseXML(text);
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getNumAttributes(), 0);
    EXPECT_EQ(xml->getNumChildElements(), 26);
    for (auto* child : xml->getChildIterator())
    {
        EXPECT_EQ(child->getTagName(), "PARAM");
        EXPECT_EQ(child->getNumAttributes(), 2);
        const auto id = child->getStringAttribute("id");
        EXPECT_FLOAT_EQ((float)child->getDoubleAttribute("value"), plainValue(proc, id.toRawUTF8())) << id;
    }
    EXPECT_EQ(xml->getChildByAttribute("id", "room")->getDoubleAttribute("value"), 1.0);
}

TEST(State, RoundTripsEveryParameterIntoAnotherInstance)
{
    RoomProcessor a, b;
    setPlain(a, "room", 4);
    setPlain(a, "lowcut", 116);
    setPlain(a, "sx", 0.123f);
    setPlain(a, "out", -6.5f);
    setPlain(a, "lcbyp", 1);
    const auto blob = save(a);
    b.setStateInformation(blob.getData(), (int)blob.getSize());
    EXPECT_EQ(snapshot(a), snapshot(b));
    // The texts are compared as well, so a difference in how the values are written shows even
    // where the values agree.
    EXPECT_EQ(xmlOf(save(b)), xmlOf(blob));
}

TEST(State, RestoreRules)
{
    // Each case edits the saved XML of a processor whose width, lowcut and room were moved, then restores
    // it into a processor with other values.
    struct Case
    {
        const char* what;
        std::function<juce::String(juce::String)> edit;
        std::function<void(RoomProcessor&)> check;
    };
    // The target starts with width 10 and lowcut 50, while the saved text has 40 and 116. The
    // value found afterwards therefore tells what happened: 40 means the session was read, 10 that
    // width was left alone, and a lowcut of 30 that the default was taken.
    const Case cases[] = {
        { "tag differing only in case is accepted",
          [](juce::String t) { return t.replace("QXRoom>", "qxroom>").replace("<QXRoom", "<qxroom"); },
          [](RoomProcessor& p) { EXPECT_FLOAT_EQ(plainValue(p, "width"), 40); } },
        { "tag with a character more is ignored",
          [](juce::String t) { return t.replace("QXRoom>", "QXRoomX>").replace("<QXRoom", "<QXRoomX"); },
          [](RoomProcessor& p) { EXPECT_FLOAT_EQ(plainValue(p, "width"), 10); } },
        { "missing width keeps width, restores the rest",
          [](juce::String t) { return t.replace("<PARAM id=\"width\" value=\"40.0\"/>", ""); },
          [](RoomProcessor& p) {
              EXPECT_FLOAT_EQ(plainValue(p, "width"), 10);
              EXPECT_FLOAT_EQ(plainValue(p, "lowcut"), 116);
              EXPECT_FLOAT_EQ(plainValue(p, "room"), 3);
          } },
        { "lowcut without a value takes its default",
          [](juce::String t) { return t.replace("<PARAM id=\"lowcut\" value=\"116.0\"/>", "<PARAM id=\"lowcut\"/>"); },
          [](RoomProcessor& p) { EXPECT_FLOAT_EQ(plainValue(p, "lowcut"), 30); } },
        { "an unknown id is kept and saved again",
          [](juce::String t) { return t.replace("</QXRoom>", "<PARAM id=\"foo\" value=\"3.0\"/></QXRoom>"); },
          [](RoomProcessor& p) {
              EXPECT_FLOAT_EQ(plainValue(p, "width"), 40);
              // Looks at the next save, because an unknown parameter has no value in the processor
              // that could be read.
              EXPECT_TRUE(xmlOf(save(p)).contains("<PARAM id=\"foo\" value=\"3.0\"/>"));
          } },
    };

    RoomProcessor source;
    setPlain(source, "width", 40);
    setPlain(source, "lowcut", 116);
    setPlain(source, "room", 3);
    const auto text = xmlOf(save(source));
    // The cases edit by searching for these exact strings, and a replace that finds nothing
    // returns the text unchanged. Without these checks such a case would restore an unedited
    // session.
    ASSERT_TRUE(text.contains("<PARAM id=\"width\" value=\"40.0\"/>")) << text;
    ASSERT_TRUE(text.contains("<PARAM id=\"lowcut\" value=\"116.0\"/>")) << text;

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        RoomProcessor target;
        setPlain(target, "width", 10);
        setPlain(target, "lowcut", 50);
        const auto blob = wrap(c.edit(text));
        target.setStateInformation(blob.getData(), (int)blob.getSize());
        c.check(target);
    }
}

TEST(State, NonNumericValuesStayInRange)
{
    // Covers words for non-finite numbers, numbers too large for a double, a word and an empty
    // value. Every parameter gets the same one, so choices and switches are tried as well as
    // continuous ranges.
    for (const char* bad : { "nan", "inf", "-inf", "1e999", "-1e999", "abc", "" })
    {
        SCOPED_TRACE(bad);
        RoomProcessor proc;
        juce::String text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <QXRoom>";
        for (const auto* id : RoomProcessor::kIds)
            text << "<PARAM id=\"" << id << "\" value=\"" << bad << "\"/>";
        text << "</QXRoom>";
        const auto blob = wrap(text);
        proc.setStateInformation(blob.getData(), (int)blob.getSize());
        for (auto* p : proc.getParameters())
        {
            const float v = p->getValue();
            // A NaN fails the two comparisons as well, since any ordered comparison with it is
            // false.
            EXPECT_TRUE(std::isfinite(v) && v >= 0.0f && v <= 1.0f) << p->getName(20);
        }
        for (const auto* id : RoomProcessor::kIds)
            EXPECT_TRUE(std::isfinite(plainValue(proc, id))) << id;
    }
}

TEST(State, InvalidBlobsChangeNothing)
{
    RoomProcessor proc;
    setPlain(proc, "width", 40);
    const auto good = save(proc);
    RoomProcessor fresh;
    const auto freshBlob = save(fresh);
    const auto before = snapshot(proc);

    // Copies into a vector, so single header bytes can be changed by index.
    auto bytesOf = [](const juce::MemoryBlock& b) {
        return std::vector<uint8_t>((const uint8_t*)b.getData(), (const uint8_t*)b.getData() + b.getSize());
    };
    const auto valid = bytesOf(freshBlob); // would reset width to 100 if accepted
    std::vector<std::vector<uint8_t>> blobs;
    blobs.push_back({});
    // Cuts of 1 to 8 bytes: part of the header, or at 8 the whole header with no text behind it.
    for (size_t n = 1; n <= 8; ++n)
        blobs.emplace_back(valid.begin(), valid.begin() + (long)n);
    auto wrongMagic = valid;
    wrongMagic[0] = 'W';
    blobs.push_back(wrongMagic);
    auto zeroLength = valid;
    // Bytes 4 to 7 are the length, so this one announces no text although the text is there.
    std::fill(zeroLength.begin() + 4, zeroLength.begin() + 8, 0);
    blobs.push_back(zeroLength);
    auto negativeLength = valid;
    // Byte 7 is the highest of the length, so 0x80 sets the sign bit when it is read as a signed
    // number.
    negativeLength[7] = 0x80;
    blobs.push_back(negativeLength);
    // The new tag is as long as the real one and the blob is wrapped again, so the tag's name is
    // the only thing wrong with it.
    const auto otherTag = bytesOf(wrap(xmlOf(freshBlob).replace("QXRoom", "QXR0om")));
    blobs.push_back(otherTag);
    const auto notXml = bytesOf(wrap("QXRoom width=0"));
    blobs.push_back(notXml);
    // 40 bytes leave 32 of text, which ends inside the 38 characters of the XML declaration, while
    // the header still announces the full length.
    blobs.push_back(std::vector<uint8_t>(valid.begin(), valid.begin() + 40)); // cut inside the XML

    for (size_t i = 0; i < blobs.size(); ++i)
    {
        proc.setStateInformation(blobs[i].data(), (int)blobs[i].size());
        EXPECT_EQ(snapshot(proc), before) << "blob " << i;
    }
    // The size claims 100 bytes, so the pointer has to be checked by itself.
    proc.setStateInformation(nullptr, 100);
    EXPECT_EQ(snapshot(proc), before);
    (void)good;
}

TEST(State, FuzzedBlobsNeverCrashNorLeaveValuesOutOfRange)
{
    // One processor takes all the blobs, and some are accepted, so its values drift. That is why
    // the snapshot to compare with is taken anew in each round.
    RoomProcessor proc;
    const auto base = save(proc);
    const auto* b = (const uint8_t*)base.getData();
    const std::vector<uint8_t> valid(b, b + base.getSize());
    std::mt19937 rng(1234);
    auto byte = [&] { return (uint8_t)(rng() & 0xff); };

    int invalidChecked = 0;
    for (int round = 0; round < 100000; ++round)
    {
        std::vector<uint8_t> blob;
        // Set only where the blob cannot be a state whatever the random bytes are. For the others,
        // only the range of the values is checked.
        bool certainlyInvalid = false;
        switch (round % 4)
        {
        case 0: // random bytes, mostly without the magic
            blob.resize(rng() % 64);
            for (auto& x : blob)
                x = byte();
            // The size is tested first, so memcmp never reads past a blob shorter than the magic.
            certainlyInvalid = blob.size() < 4 || std::memcmp(blob.data(), "VC2!", 4) != 0;
            break;
        case 1: // the magic, then random bytes with a random announced length
            blob.assign({ 'V', 'C', '2', '!' });
            for (int i = 0, n = (int)(rng() % 200); i < n; ++i)
                blob.push_back(byte());
            break;
        case 2: // a valid blob with a few bytes changed
            blob = valid;
            // Not marked as invalid, because a changed digit, for example, can leave a state that
            // reads well.
            for (int i = 0, n = 1 + (int)(rng() % 4); i < n; ++i)
                blob[rng() % blob.size()] = byte();
            break;
        default: // a valid blob cut short, possibly with a corrupted header
            blob.assign(valid.begin(), valid.begin() + (long)(rng() % valid.size()));
            // Flipping a bit always changes the byte, so a blob altered here no longer has the
            // magic and is counted as invalid below.
            if (blob.size() > 4 && (rng() & 1))
                blob[rng() % 4] ^= 0x20;
            certainlyInvalid = blob.size() <= 8 || std::memcmp(blob.data(), "VC2!", 4) != 0;
            break;
        }

        const auto before = snapshot(proc);
        proc.setStateInformation(blob.data(), (int)blob.size());
        const auto after = snapshot(proc);
        if (certainlyInvalid)
        {
            ++invalidChecked;
            ASSERT_EQ(after, before) << "round " << round;
        }
        for (float v : after)
            ASSERT_TRUE(v >= 0.0f && v <= 1.0f) << "round " << round;
    }
    // Nearly all of the 25,000 random blobs count, and about half of the 25,000 shortened ones,
    // some 37,500 together. A lower count would mean that the generator no longer makes the blobs
    // it is meant to.
    EXPECT_GT(invalidChecked, 30000);

    // Still renders after all of that.
    proc.setPlayConfigDetails(2, 2, 48000, 256);
    proc.prepareToPlay(48000, 256);
    juce::AudioBuffer<float> buffer(2, 256);
    juce::MidiBuffer midi;
    buffer.clear();
    // A single impulse in one channel, so the render has some signal to work on.
    buffer.setSample(0, 0, 1.0f);
    proc.processBlock(buffer, midi);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
            ASSERT_TRUE(std::isfinite(buffer.getSample(ch, i)));
}

// A session and a preset as the plug-in writes them ("Huge Warehouse" at size 120, crush 40; the session with one
// parameter of a newer version): read as they were meant, and the session written back byte for byte.
TEST(State, SessionsAndPresetsSavedAsTheyAreReadAsMeant)
{
    const juce::File saved(QX_SAVED_FILES_DIR);
    juce::MemoryBlock session;
    ASSERT_TRUE(saved.getChildFile("state-edited").loadFileAsData(session));
    RoomProcessor proc;
    proc.setStateInformation(session.getData(), (int)session.getSize());
    const std::pair<const char*, float> expected[] = { { "room", 4 },   { "size", 120 }, { "crush", 40 },
                                                       { "height", 3 }, { "sy", 0.25f }, { "m2x", 0.7f } };
    for (const auto& [id, value] : expected)
        EXPECT_FLOAT_EQ(plainValue(proc, id), value) << id;
    // Equal bytes include the newer version's parameter, which the list of expected values does
    // not cover.
    EXPECT_EQ(save(proc), session);

    const auto preset = qx::readUserPreset(saved.getChildFile("preset-edited.xml"), proc);
    EXPECT_EQ(preset.problem, "");
    // The preset goes into a new processor, since proc already holds the same values from the
    // session and would pass without it.
    RoomProcessor fresh;
    qx::applyUserPreset(fresh, preset);
    for (const auto& [id, value] : expected)
        EXPECT_FLOAT_EQ(plainValue(fresh, id), value) << id;
}
