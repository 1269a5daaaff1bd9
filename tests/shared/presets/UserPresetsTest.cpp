// The user's own presets: files that round-trip every parameter, bad files skipped with a reason, names a
// file can hold, and the bar stepping from the factory presets into the user's.
#include "shared/presets/UserPresets.h"
#include "Fixture.h"
#include "shared/presets/PresetBar.h"
#include "shared/presets/Presets.h"
#include "shared/presets/ScaledEditor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <future>
#include <map>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
// A throw-away home and no shared folder: the presets live where the plug-in keeps them for this user.
class UserPresets : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A QX_PRESETS_DIR inherited from the shell that runs the tests would change where presets
        // are looked for, so it goes before the first call that could read it.
        unsetenv("QX_PRESETS_DIR");
        qx::ScaledEditor::assumedScreenHeight = 0;
        // Asked for only now, when the fixture's members, the home among them, already exist. The
        // folder itself may not be there yet: tests that write into it by hand create it or save a
        // preset first.
        folder = qx::userPresetFolder("QX Room");
    }
    // The assumed height is static and outlives the fixture, so it is put back to -1 for whichever
    // test runs next in this process.
    void TearDown() override { qx::ScaledEditor::assumedScreenHeight = -1; }
    ThrowAwayHome home;
    juce::File folder;
};

// The smallest editor a ScaledEditor can wrap: a fixed 600 by 400 and nothing drawn, for tests
// that only care about the preset bar around it.
struct Plain : juce::AudioProcessorEditor
{
    explicit Plain(juce::AudioProcessor& p) : juce::AudioProcessorEditor(p) { setSize(600, 400); }
};
} // namespace

TEST_F(UserPresets, LiveBesideTheWindowSizeFile)
{
    // The expected path is built from the window size file rather than written out, so the two
    // places must move together.
    EXPECT_EQ(folder, qx::uiScaleFile().getParentDirectory().getChildFile("QX Room").getChildFile("Presets"));
}

TEST_F(UserPresets, EveryParameterRoundTrips)
{
    // Three kinds of state: everything at its default, fractions in mid-range with digits a coarse
    // text format would lose, and settings such as a width of 0 or an out of -24 beside choices
    // given by index. Parameters a row does not name stay at their defaults and are compared as
    // well.
    const Settings settings[] = {
        {},
        { { "room", 3 }, { "surface", 2 }, { "size", 131.5f }, { "sx", 0.123f }, { "m1y", 0.77f }, { "mix", 35 } },
        { { "room", 0 },
          { "mics", 2 },
          { "pattern", 1 },
          { "crush", 100 },
          { "lowcut", 600 },
          { "highcut", 2000 },
          { "out", -24 },
          { "late", -12 },
          { "width", 0 } },
    };
    int k = 0;
    for (const auto& s : settings)
    {
        SCOPED_TRACE(k);
        // The trace above reads k before it is raised here, so a failure traced as 1 belongs to
        // "Setting 1". The check of the file's text after the loop relies on this numbering too.
        const juce::String name = "Setting " + juce::String(k++);
        RoomProcessor saved;
        for (const auto& [id, v] : s)
            setPlain(saved, id, v);
        ASSERT_TRUE(qx::saveUserPreset(folder, name, saved).wasOk());

        RoomProcessor loaded;
        // The target is moved off its defaults first. Otherwise the first, empty row would pass
        // even if applying the preset did nothing.
        setPlain(loaded, "room", 4);
        setPlain(loaded, "size", 75);
        setPlain(loaded, "mix", 90);
        const auto preset = qx::readUserPreset(folder.getChildFile(name + ".xml"), loaded);
        // An empty problem is what marks a preset as readable. A bad read stops the test here,
        // before its values are applied.
        ASSERT_EQ(preset.problem, "");
        qx::applyUserPreset(loaded, preset);
        // Walks every parameter of the processor and not just those the row sets, so a newly added
        // one is covered without touching this test.
        for (auto* p : saved.getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(p);
            // Compared in plain units with a small tolerance, since a value such as 0.123 passes
            // through text on its way to the second processor.
            EXPECT_NEAR(plainValue(loaded, ranged->getParameterID().toRawUTF8()),
                        plainValue(saved, ranged->getParameterID().toRawUTF8()), 1e-4f)
                << ranged->getParameterID();
        }
    }
    // Readable by a person: plain values by parameter ID.
    EXPECT_TRUE(folder.getChildFile("Setting 1.xml").loadFileAsString().contains("<PARAM id=\"room\" value=\"3.0\"/>"));
}

TEST_F(UserPresets, BadFilesAreSkippedWithAReason)
{
    RoomProcessor proc;
    // Saving also creates the folder that the hand-written files below go into, and this file
    // later shows that bad neighbours do not spoil a good one.
    ASSERT_TRUE(qx::saveUserPreset(folder, "good", proc).wasOk());
    struct Bad
    {
        const char* file;
        const char* text;
        const char* reason;
    };
    // Each row is a file name without its extension, the exact content, and a fragment the reason
    // must contain. The number rows cover a value out of range, a word that spells a float, one
    // that overflows to infinity, and a choice given by name where an index is expected.
    const Bad bad[] = {
        { "text", "just some words", "syntax error at line 1" },
        { "empty", "", "empty" },
        { "root", "<QXRoom><PARAM id=\"size\" value=\"100\"/></QXRoom>", "root <QXRoom>" },
        { "range", "<QXPreset><PARAM id=\"size\" value=\"500\"/></QXPreset>", "'size' is '500'" },
        { "nan", "<QXPreset><PARAM id=\"mix\" value=\"nan\"/></QXPreset>", "'mix' is 'nan'" },
        { "inf", "<QXPreset><PARAM id=\"mix\" value=\"1e999\"/></QXPreset>", "'mix' is '1e999'" },
        { "word", "<QXPreset><PARAM id=\"room\" value=\"Warehouse\"/></QXPreset>", "'room' is 'Warehouse'" },
    };
    for (const auto& b : bad)
        folder.getChildFile(juce::String(b.file) + ".xml").replaceWithText(b.text);
    // Unknown IDs are ignored and missing ones take their defaults (a session, unlike a preset, leaves a parameter
    // it does not name at its current value).
    folder.getChildFile("partial.xml")
        .replaceWithText("<QXPreset><PARAM id=\"size\" value=\"120\"/><PARAM id=\"gone\" value=\"3\"/></QXPreset>");

    const auto all = qx::scanUserPresets(folder, proc);
    // Bad files are listed rather than dropped: the seven rows plus "good" and "partial" make
    // nine.
    ASSERT_EQ(all.size(), std::size(bad) + 2);
    for (const auto& b : bad)
    {
        const auto it = std::find_if(all.begin(), all.end(), [&](const auto& u) { return u.name == b.file; });
        ASSERT_NE(it, all.end()) << b.file;
        EXPECT_TRUE(it->problem.contains(b.reason)) << b.file << ": " << it->problem;
        // The reason ends up inside a single menu item, so it has to stay on one line.
        EXPECT_FALSE(it->problem.containsChar('\n'));
    }
    for (const char* fine : { "good", "partial" })
    {
        const auto it = std::find_if(all.begin(), all.end(), [&](const auto& u) { return u.name == fine; });
        ASSERT_NE(it, all.end());
        EXPECT_EQ(it->problem, "") << fine;
    }
    // Moved away from its default so that the check below can tell "reset to the default" from
    // "left as it was".
    setPlain(proc, "mix", 80);
    qx::applyUserPreset(proc, qx::readUserPreset(folder.getChildFile("partial.xml"), proc));
    EXPECT_FLOAT_EQ(plainValue(proc, "size"), 120.0f);
    // The default is read from an untouched processor, so changing it in the plug-in does not
    // break this test.
    RoomProcessor fresh;
    EXPECT_FLOAT_EQ(plainValue(proc, "mix"), plainValue(fresh, "mix"));
}

// Files anyone could have put in a shared folder: each is listed with the reason it cannot be used, none is
// read through (no file it names, no device, no more than a preset's size) and none holds the scan up.
TEST_F(UserPresets, HostileFilesAreListedWithTheirReason)
{
    // No save runs first here, and neither a link nor a pipe can be made in a folder that does not
    // exist.
    ASSERT_TRUE(folder.createDirectory());
    // What an external DTD would pull in, were it followed.
    folder.getChildFile("payload.dtd").replaceWithText("<!ENTITY sz \"120\">");
    using Make = std::function<void(const juce::File&)>;
    // The text is captured by value because the function is called later, long after the argument
    // is gone.
    auto text = [](juce::String t) -> Make { return [t](const juce::File& f) { f.replaceWithText(t); }; };
    // Despite its name, this puts the given text into "mix" and follows it with a valid size of
    // 120. A file with one bad number must give up the good value too, which the check for empty
    // values below confirms.
    auto size = [](juce::String value) {
        return "<QXPreset><PARAM id=\"mix\" value=\"" + value + "\"/><PARAM id=\"size\" value=\"120\"/></QXPreset>";
    };
    // Each entry makes its file through a function rather than holding a text, because some are
    // links, pipes or raw bytes.
    struct Hostile
    {
        juce::String file;
        Make make;
        juce::String reason;
    };
    std::vector<Hostile> hostile = {
        { "Entity",
          text("<!DOCTYPE QXPreset [<!ENTITY sz \"120\">]><QXPreset><PARAM id=\"size\" value=\"&sz;\"/></QXPreset>"),
          "DOCTYPE" },
        { "Sneaky",
          text("<!DOCTYPE QXPreset SYSTEM \"payload.dtd\"><QXPreset><PARAM id=\"size\" value=\"&sz;\"/></QXPreset>"),
          "DOCTYPE" },
        { "Undeclared", text("<QXPreset><PARAM id=\"size\" value=\"&sz;\"/></QXPreset>"), "undefined entity" },
        // Listing this one hung the scan, and with it every host that opened the editor.
        { "Instruction", text("<QXPreset><?a?>b</QXPreset>"), "processing instruction" },
        { "Twice", text("<QXPreset><PARAM id=\"size\" value=\"120\"/><PARAM id=\"size\" value=\"80\"/></QXPreset>"),
          "'size' is given twice" },
        { "Doubled", text("<QXPreset><PARAM id=\"size\" value=\"120\" value=\"80\"/></QXPreset>"),
          "duplicate attribute" },
        { "Nested", text("<QXPreset><PARAM id=\"size\" value=\"120\"><PARAM/></PARAM></QXPreset>"), "nested elements" },
        { "Words", text("<QXPreset>size 120</QXPreset>"), "text between the values" },
        { "Zero", [](const juce::File& f) { ASSERT_TRUE(juce::File("/dev/zero").createSymbolicLink(f, true)); },
          "a device" },
        { "Pipe", [](const juce::File& f) { ASSERT_EQ(mkfifo(f.getFullPathName().toRawUTF8(), 0644), 0); }, "a pipe" },
        { "Huge",
          [](const juce::File& f) {
              // Ten megabytes of blanks inside a well-formed root, so size is the one thing wrong
              // with it. The stream closes when the function returns, which puts the whole file on
              // disk before the scan starts.
              juce::FileOutputStream out(f);
              out << "<QXPreset>" << juce::String::repeatedString(" ", 10 * 1024 * 1024) << "</QXPreset>";
          },
          "larger than 64 KB" },
        { "Binary",
          [](const juce::File& f) {
              // Written as data with an explicit length, since the zero bytes in it would end a C
              // string early.
              const unsigned char png[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H' };
              f.replaceWithData(png, sizeof png);
          },
          "binary" },
        { "Latin1",
          [](const juce::File& f) {
              // In Latin-1 the byte e9 is an accented e, but before a quote it is not valid UTF-8.
              // The length drops the array's closing zero, which would otherwise land in the file
              // and could get it refused for another reason.
              const char latin1[] = "<QXPreset name=\"caf\xe9\"/>";
              f.replaceWithData(latin1, sizeof latin1 - 1);
          },
          "not text" },
        { "Empty", text(""), "empty" },
        { "Other",
          text("<QXPreset name=\"Other\" product=\"QX Comp\" version=\"1.0.0\"><PARAM id=\"size\" "
               "value=\"120\"/></QXPreset>"),
          "a preset of QX Comp" },
    };
    // Most of these begin with something a lenient parser would take: "1-00" and "5 5" would read
    // as 1 and 5, and "1.2.3" as 1.2. The whole text has to be a number. The list's current size
    // keeps the file names apart, from "Number 15" to "Number 24".
    for (const char* number : { "1-00", "--", "e", ".", "0x10", "1e999", "5 5", "+-1", "1e", "1.2.3" })
        hostile.push_back({ juce::String("Number ") + juce::String(hostile.size()), text(size(number)),
                            juce::String("'mix' is '") + number + "'" });
    for (const auto& h : hostile)
        h.make(folder.getChildFile(h.file + ".xml"));
    // Of a newer version of ours: read for the parameters both know.
    folder.getChildFile("Newer.xml")
        .replaceWithText("<QXPreset product=\"QX Room\" version=\"9.0.0\"><PARAM id=\"size\" value=\"120\"/>"
                         "<PARAM id=\"reverse\" value=\"1\"/></QXPreset>");
    // Saved by an editor that starts UTF-8 with a byte-order mark.
    const char marked[] = "\xef\xbb\xbf<QXPreset><PARAM id=\"size\" value=\"120\"/></QXPreset>";
    // One less than the array, so that the closing zero is not written after the root element.
    folder.getChildFile("Marked.xml").replaceWithData(marked, sizeof marked - 1);

    // On a thread of its own, so a scan that blocks fails the test instead of hanging it.
    RoomProcessor proc;
    // The thread holds references to the folder and the processor, so both must outlive it. The
    // call to get() below ensures that.
    auto scan = std::async(std::launch::async, [&] { return qx::scanUserPresets(folder, proc); });
    if (scan.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
    {
        // Recorded without leaving the test. The future of std::async waits for its thread when
        // destroyed, so returning while the scan still hangs on the pipe would hang here as well.
        ADD_FAILURE() << "the scan blocked";
        // A writer that comes and goes lets a reader waiting on the pipe go on.
        const int fd = open(folder.getChildFile("Pipe.xml").getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
        close(fd);
    }
    const auto all = scan.get();
    // 25 refused files and the two readable ones. The DTD lies in the same folder but is not a
    // preset file, so it must not be counted.
    ASSERT_EQ(all.size(), hostile.size() + 2);
    for (const auto& h : hostile)
    {
        const auto it = std::find_if(all.begin(), all.end(), [&](const auto& u) { return u.name == h.file; });
        ASSERT_NE(it, all.end()) << h.file;
        EXPECT_TRUE(it->problem.contains(h.reason)) << h.file << ": " << it->problem;
        EXPECT_TRUE(it->values.empty()) << h.file;
        EXPECT_FALSE(it->problem.containsChar('\n')) << h.file;
    }
    for (const char* readable : { "Newer", "Marked" })
    {
        const auto it = std::find_if(all.begin(), all.end(), [&](const auto& u) { return u.name == readable; });
        ASSERT_NE(it, all.end());
        EXPECT_EQ(it->problem, "") << readable;
        // Only what the file names and this plug-in knows is kept: "reverse" is gone, and
        // parameters the file leaves out are not filled in here.
        EXPECT_EQ(it->values, (std::vector<std::pair<juce::String, float>> { { "size", 120.0f } })) << readable;
    }
}

TEST_F(UserPresets, NamesAFileCanHold)
{
    // Spaces, brackets, dots inside the name and letters of any script are fine, including a
    // four-byte character. The names are decoded explicitly as UTF-8 because a plain char pointer
    // given to a juce::String is meant for ASCII.
    for (const char* fine : { "My Room", "Drums (tight) #2", "Größe 120 %", "a.b", "声音 \xf0\x9f\x8e\xb5" })
        EXPECT_EQ(qx::presetNameProblem(juce::String::fromUTF8(fine)), "") << fine;
    // Empty or blank names, spaces at either end, a leading dot, path separators, a control
    // character, and characters that some file systems reserve even where this one would take
    // them.
    for (const char* refused : { "", "   ", " lead", "trail ", ".hidden", "a/b", "a\\b", "a:b", "why?", "star*",
                                 "say \"hi\"", "<x>", "a|b", "tab\there" })
        EXPECT_NE(qx::presetNameProblem(refused), "") << refused;
    // Characters that would show the name as another, or hide it: DEL, a C1 control, direction overrides.
    for (const char* hidden : { "a\x7f", "a\xc2\x85z", "abc\xe2\x80\xaetxt.exe", "x\xe2\x81\xa6y" })
        EXPECT_TRUE(qx::presetNameProblem(juce::String::fromUTF8(hidden)).contains("text-direction")) << hidden;
    // Refused for its length alone, as the letter itself is allowed.
    EXPECT_NE(qx::presetNameProblem(juce::String::repeatedString("x", 65)), "");
    RoomProcessor proc;
    // The save has to check the name itself. Taken as a path, "a/b" would put a file into a
    // subfolder "a", so the next line looks for that folder.
    EXPECT_TRUE(qx::saveUserPreset(folder, "a/b", proc).failed());
    EXPECT_FALSE(folder.getChildFile("a").exists());
}

// A name's limit is the file system's 255 bytes for the save's temporary, whose name is the preset's file name with
// a dot before and a 13-byte mark after: four-byte letters reach it before 64 characters do.
TEST_F(UserPresets, LongNamesAreRefusedBeforeTheFileSystemRefusesThem)
{
    const auto notes = [](int n) {
        return juce::String::repeatedString(juce::String::fromUTF8("\xf0\x9f\x8e\xb5"), n);
    };
    struct Case
    {
        juce::String name;
        bool fits;
    };
    const Case cases[] = {
        { juce::String::repeatedString("x", 64), true }, // 64 bytes
        { notes(59), true },                             // 236 bytes: the temporary's name takes 254
        { notes(60), false },                            // 240 bytes: it would take 258
        { notes(64), false },
        { juce::String::repeatedString(juce::String::fromUTF8("\xc3\xa9"), 64), true }, // 128 bytes
    };
    RoomProcessor proc;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name.getNumBytesAsUTF8());
        const auto problem = qx::presetNameProblem(c.name);
        const auto saved = qx::saveUserPreset(folder, c.name, proc);
        if (c.fits)
        {
            EXPECT_EQ(problem, "");
            EXPECT_TRUE(saved.wasOk()) << saved.getErrorMessage();
            EXPECT_TRUE(qx::presetFile(folder, c.name).existsAsFile());
        }
        else
        {
            EXPECT_TRUE(problem.contains("bytes")) << problem;
            EXPECT_EQ(saved.getErrorMessage(), problem);
        }
    }
}

// A failure to write says why, as the system does.
TEST_F(UserPresets, FailuresNameTheirCause)
{
    RoomProcessor proc;
    // A folder where the preset's file would go: the save's rename over it fails.
    ASSERT_TRUE(folder.getChildFile("Taken.xml").createDirectory().wasOk());
    const auto saved = qx::saveUserPreset(folder, "Taken", proc);
    EXPECT_TRUE(saved.getErrorMessage().endsWith(": Is a directory.")) << saved.getErrorMessage();
    EXPECT_EQ(folder.findChildFiles(juce::File::findFiles, false, "*").size(), 0); // no temporary left behind

    // A file in the way of the folder itself.
    const auto blocked = folder.getChildFile("file");
    ASSERT_TRUE(blocked.replaceWithText("x"));
    const auto inside = qx::saveUserPreset(blocked.getChildFile("sub"), "Any", proc);
    EXPECT_TRUE(inside.getErrorMessage().contains("cannot be made: ")) << inside.getErrorMessage();
}

TEST_F(UserPresets, SavingOverAPresetLeavesOneWholeFile)
{
    RoomProcessor a, b;
    setPlain(a, "size", 80);
    setPlain(b, "size", 130);
    ASSERT_TRUE(qx::saveUserPreset(folder, "Same", a).wasOk());
    ASSERT_TRUE(qx::saveUserPreset(folder, "Same", b).wasOk());
    // Counts files of any name, hidden ones included, so a temporary left behind by either save
    // would show up here.
    EXPECT_EQ(folder.findChildFiles(juce::File::findFiles, false, "*").size(), 1);
    // Read back into the processor that still holds 80, so the 130 below can only have come from
    // the file.
    const auto read = qx::readUserPreset(folder.getChildFile("Same.xml"), a);
    ASSERT_EQ(read.problem, "");
    qx::applyUserPreset(a, read);
    EXPECT_FLOAT_EQ(plainValue(a, "size"), 130.0f);
}

// Another instance scanning while a preset is saved over and over sees the preset whole, or not yet, and
// never a temporary file.
TEST_F(UserPresets, ASaveRacingAScanNeverShowsATemporaryName)
{
    // Written by the saving thread and read by the scanning loop, hence atomic.
    std::atomic<bool> saving { true };
    std::thread saver([&] {
        RoomProcessor proc;
        for (int k = 0; k < 200; ++k)
        {
            // The content changes with each save, 80 then 130, so every round really replaces the
            // file with a different one.
            setPlain(proc, "size", k % 2 == 0 ? 80.0f : 130.0f);
            // An EXPECT and not an ASSERT: leaving the function early would skip clearing the
            // flag, and the loop below would never end.
            EXPECT_TRUE(qx::saveUserPreset(folder, "Race", proc).wasOk());
        }
        saving = false;
    });
    RoomProcessor proc;
    int scans = 0;
    std::set<std::string> seen;
    while (saving)
    {
        for (const auto& u : qx::scanUserPresets(folder, proc))
        {
            seen.insert(u.name.toStdString());
            EXPECT_EQ(u.problem, "") << u.name;
        }
        ++scans;
    }
    saver.join();
    // Guards against a run that proves nothing: with only a scan or two, the saves and scans would
    // hardly have overlapped.
    EXPECT_GT(scans, 10);
    EXPECT_EQ(seen, (std::set<std::string> { "Race" }));
    EXPECT_EQ(folder.findChildFiles(juce::File::findFiles, false, "*").size(), 1);
}

// What a save killed between writing and renaming leaves is never listed, and is removed once it is older than
// any save takes, by the next scan or save.
TEST_F(UserPresets, TemporariesOfAKilledSaveAreNeverListedAndGoOnceOld)
{
    RoomProcessor proc;
    ASSERT_TRUE(qx::saveUserPreset(folder, "Kept", proc).wasOk());
    // Writes a preset cut off in the middle of a value, as a killed save would leave it, and
    // backdates it. The time is set last because writing the text would bring it back to now.
    auto leftover = [&](const char* name, int minutesOld) {
        const auto file = folder.getChildFile(name);
        file.replaceWithText("<QXPreset><PARAM id=\"size\" value=\"1");
        file.setLastModificationTime(juce::Time::getCurrentTime() - juce::RelativeTime::minutes(minutesOld));
        return file;
    };
    // The pattern is a dot, the preset's file name, ".tmp-" and eight hex digits. An hour old is
    // abandoned; a minute old must survive.
    const auto old = leftover(".Kept.xml.tmp-0badf00d", 60), fresh = leftover(".Kept.xml.tmp-12345678", 1);
    const auto all = qx::scanUserPresets(folder, proc);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].name, "Kept");
    EXPECT_FALSE(old.exists());
    EXPECT_TRUE(fresh.exists()); // perhaps a save under way in another instance

    // Thirty minutes is already old enough, this time with a save doing the clearing instead of a
    // scan.
    const auto another = leftover(".Other.xml.tmp-abcdef01", 30);
    ASSERT_TRUE(qx::saveUserPreset(folder, "Other", proc).wasOk());
    EXPECT_FALSE(another.exists());
    EXPECT_TRUE(fresh.exists());
    // Names a save would never make are no temporaries of ours, whatever their age.
    const auto foreign = leftover(".notes.tmp-12345678x", 60);
    // The leftover just made differs from the pattern in two ways: no ".xml" before ".tmp-", and
    // an "x" after the eight digits. An hour of age must not be enough to delete it.
    qx::scanUserPresets(folder, proc);
    EXPECT_TRUE(foreign.exists());
}

// Renaming and deleting never lose another preset.
TEST_F(UserPresets, RenamesNeverReplaceAnotherPreset)
{
    // Settings is borrowed here as a list of name and number pairs: the names are presets, not
    // parameter IDs.
    struct Case
    {
        const char* what;
        Settings before; // preset name -> its size
        const char *from, *to;
        const char* refusal; // empty: renamed
        Settings after;
    };
    // The second case needs a file system that tells "hall" from "Hall"; elsewhere its two saves
    // would land in one file. The last case must leave a preset called "hall" behind, because the
    // deletion checks after the loop use it.
    const Case cases[] = {
        { "case only, the same file", { { "hall", 80 } }, "hall", "Hall", "", { { "Hall", 80 } } },
        { "case only, onto another preset",
          { { "hall", 80 }, { "Hall", 130 } },
          "hall",
          "Hall",
          "\"Hall\" exists already",
          { { "Hall", 130 }, { "hall", 80 } } },
        { "onto another preset",
          { { "hall", 80 }, { "Room", 130 } },
          "hall",
          "Room",
          "\"Room\" exists already",
          { { "hall", 80 }, { "Room", 130 } } },
        { "a missing one", { { "Room", 130 } }, "gone", "New", "no preset named \"gone\"", { { "Room", 130 } } },
        { "to a name no file can hold", { { "hall", 80 } }, "hall", "a/b", "cannot hold", { { "hall", 80 } } },
        { "to a new name", { { "hall", 80 } }, "hall", "Big Hall", "", { { "Big Hall", 80 } } },
        { "to its own name", { { "hall", 80 } }, "hall", "hall", "", { { "hall", 80 } } },
    };
    RoomProcessor proc;
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.what);
        // Each case starts from nothing; its first save creates the folder again.
        folder.deleteRecursively();
        for (const auto& [name, size] : k.before)
        {
            setPlain(proc, "size", size);
            ASSERT_TRUE(qx::saveUserPreset(folder, name, proc).wasOk());
        }
        const auto result = qx::renameUserPreset(folder, k.from, k.to);
        // A row without a refusal expects success, and any other row expects failure.
        EXPECT_EQ(result.wasOk(), juce::String(k.refusal).isEmpty()) << result.getErrorMessage();
        EXPECT_TRUE(result.getErrorMessage().contains(k.refusal)) << result.getErrorMessage();
        // Maps, so the order in which rows and scans list the presets does not matter.
        std::map<std::string, float> expected, found;
        for (const auto& [name, size] : k.after)
            expected[name] = size;
        // Keyed by the name of the file on disk rather than the name the scan reports, so a change
        // of case has to reach the file itself. The size travels along to show which preset ended
        // up under which name.
        for (const auto& u : qx::scanUserPresets(folder, proc))
            for (const auto& [id, value] : u.values)
                if (id == "size")
                    found[u.file.getFileNameWithoutExtension().toStdString()] = value;
        EXPECT_EQ(found, expected);
        // Catches files the maps cannot show, such as a leftover from a rename done in two steps.
        EXPECT_EQ(folder.findChildFiles(juce::File::findFiles, false, "*").size(), (int)expected.size());
    }

    EXPECT_TRUE(qx::deleteUserPreset(folder, "hall").wasOk());
    EXPECT_FALSE(qx::presetFile(folder, "hall").exists());
    // Deleting what is already gone is an error that names the preset, not a silent success.
    const auto again = qx::deleteUserPreset(folder, "hall");
    EXPECT_TRUE(again.failed());
    EXPECT_TRUE(again.getErrorMessage().contains("no preset named \"hall\"")) << again.getErrorMessage();
}

// However many user presets there are, no menu item shares an ID with another or with a command, and each
// chooses its own preset.
TEST_F(UserPresets, MenuItemIdsNeverMeet)
{
    ASSERT_TRUE(folder.createDirectory());
    // From "Preset 0000" to "Preset 1001". An empty root is a valid preset with every parameter at
    // its default, which keeps so many files cheap to write.
    for (int k = 0; k < 1002; ++k)
        folder.getChildFile("Preset " + juce::String(k).paddedLeft('0', 4) + ".xml").replaceWithText("<QXPreset/>");
    RoomProcessor proc;
    qx::PresetBar bar(proc);
    bar.rescanUserPresets();
    ASSERT_EQ(bar.userPresets.size(), 1002u);

    std::map<int, juce::String> items;
    // A std::function because it calls itself for submenus, which an auto lambda could not do by
    // name.
    std::function<void(const juce::PopupMenu&)> collect = [&](const juce::PopupMenu& menu) {
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        {
            const auto& item = it.getItem();
            if (item.subMenu != nullptr)
                collect(*item.subMenu);
            else if (!item.isSeparator)
            {
                // A second item with the same ID is not inserted, so the first stays in the map
                // and the message can name both.
                EXPECT_TRUE(items.emplace(item.itemID, item.text).second)
                    << item.text << " and " << items[item.itemID] << " share " << item.itemID;
            }
        }
    };
    collect(bar.presetMenu());
    // 1029 in all. The last four are the commands of the user section, and the 22 is a fixed
    // count, so adding a factory preset means changing it here.
    EXPECT_EQ(items.size(), 1u + 22u + 1002u + 4u);
    // The first and the last of the user presets, where a shifted or overlapping range of IDs
    // would show.
    for (const char* name : { "Preset 0000", "Preset 1001" })
    {
        const auto it = std::find_if(items.begin(), items.end(), [&](const auto& item) { return item.second == name; });
        ASSERT_NE(it, items.end());
        bar.menuItemChosen(it->first);
        // The choice is read from the map kept per processor, not from the bar, so it must have
        // been recorded there.
        EXPECT_EQ(qx::presetIndexMap().userPresetOf(&proc), name);
    }
}

TEST_F(UserPresets, SteppingRunsThroughFactoryThenUserPresets)
{
    RoomProcessor proc;
    // Saved out of order and in mixed case: sorted without regard to case they run Alpha, beta,
    // gamma. Their sizes of 80, 90 and 100 tell later which one was really loaded.
    for (const char* name : { "beta", "Alpha", "gamma" })
    {
        setPlain(proc, "size", name[0] == 'A' ? 80.0f : name[0] == 'b' ? 90.0f : 100.0f);
        ASSERT_TRUE(qx::saveUserPreset(folder, name, proc).wasOk());
    }
    // Would sort between beta and gamma, so stepping from one to the other shows that unreadable
    // files are passed over.
    folder.getChildFile("broken.xml").replaceWithText("no");
    qx::ScaledEditor shell(proc, new Plain(proc));
    const auto& bank = qx::presetsFor("QX Room");
    // Factory presets count from 1 here, as "Default" comes before them, so the bank's size is the
    // index of its last one.
    shell.presets.choosePreset((int)bank.size()); // the last factory preset
    // After the last user preset, stepping wraps round to "Default"; the step back below wraps the
    // other way, to gamma.
    const char* forward[] = { "Alpha", "beta", "gamma", "Default" };
    for (const char* expected : forward)
    {
        shell.presets.stepPreset(+1);
        EXPECT_EQ(shell.presets.presetButton.getButtonText(), expected);
    }
    shell.presets.stepPreset(-1);
    EXPECT_EQ(shell.presets.presetButton.getButtonText(), "gamma");
    EXPECT_FLOAT_EQ(plainValue(proc, "size"), 100.0f);
    shell.presets.stepPreset(-1);
    EXPECT_EQ(shell.presets.presetButton.getButtonText(), "beta");
    EXPECT_EQ(qx::presetIndexMap().userPresetOf(&proc), "beta");

    // Deleted behind the editor's back: the values stay, the bar shows its plain text.
    folder.getChildFile("beta.xml").deleteFile();
    // Nothing watches the folder in this test: the bar is told to look again, and finds that its
    // current preset has no file.
    shell.presets.updatePresetText();
    EXPECT_EQ(shell.presets.presetButton.getButtonText(), juce::String::fromUTF8("Presets \xe2\x96\xbe"));
    EXPECT_FLOAT_EQ(plainValue(proc, "size"), 90.0f);

    // The menu's user section, as another instance's save is seen the next time it opens.
    RoomProcessor other;
    ASSERT_TRUE(qx::saveUserPreset(folder, "delta", other).wasOk());
    // The save went through another processor, so this bar learns of "delta" only by scanning
    // again.
    shell.presets.rescanUserPresets();
    std::vector<std::string> user;
    // Kept in a variable because the iterators below walk its items and submenus in place.
    const auto menu = shell.presets.presetMenu();
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (it.getItem().subMenu != nullptr && it.getItem().text == "User")
            for (juce::PopupMenu::MenuItemIterator sub(*it.getItem().subMenu); sub.next();)
                user.push_back(sub.getItem().isSeparator
                                   ? "---"
                                   : sub.getItem().text.toStdString() + (sub.getItem().isEnabled ? "" : " [off]"));
    // The broken file stays visible but cannot be chosen, with its reason in brackets. Rename and
    // Delete are off because the current preset, beta, was deleted above; saving and showing the
    // folder need no current preset.
    EXPECT_EQ(user, (std::vector<std::string> { "Alpha", "broken (not a preset file (syntax error at line 1)) [off]",
                                                "delta", "gamma", "---", "Save As...", "Rename... [off]",
                                                "Delete [off]", "Show Folder" }));
}
