// The user's own presets: files that round-trip every parameter, bad files skipped with a reason, names a
// file can hold, and the bar stepping from the factory presets into the user's.
#include "shared/presets/UserPresets.h"
#include "Fixture.h"
#include "shared/presets/Presets.h"
#include "shared/presets/ScaledEditor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// A throw-away home and no shared folder: the presets live where the plug-in keeps them for this user.
class UserPresets : public ::testing::Test
{
protected:
    void SetUp() override
    {
        unsetenv("QX_PRESETS_DIR");
        qx::ScaledEditor::assumedScreenHeight = 0;
        folder = qx::userPresetFolder("QX Room");
    }
    void TearDown() override { qx::ScaledEditor::assumedScreenHeight = -1; }
    ThrowAwayHome home;
    juce::File folder;
};

struct Plain : juce::AudioProcessorEditor
{
    explicit Plain(juce::AudioProcessor& p) : juce::AudioProcessorEditor(p) { setSize(600, 400); }
};
} // namespace

TEST_F(UserPresets, LiveBesideTheWindowSizeFile)
{
    EXPECT_EQ(folder, qx::uiScaleFile().getParentDirectory().getChildFile("QX Room").getChildFile("Presets"));
}

TEST_F(UserPresets, EveryParameterRoundTrips)
{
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
        const juce::String name = "Setting " + juce::String(k++);
        RoomProcessor saved;
        for (const auto& [id, v] : s)
            setPlain(saved, id, v);
        ASSERT_TRUE(qx::saveUserPreset(folder, name, saved).wasOk());

        RoomProcessor loaded;
        setPlain(loaded, "room", 4);
        setPlain(loaded, "size", 75);
        setPlain(loaded, "mix", 90);
        const auto preset = qx::readUserPreset(folder.getChildFile(name + ".xml"), loaded);
        ASSERT_EQ(preset.problem, "");
        qx::applyUserPreset(loaded, preset);
        for (auto* p : saved.getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(p);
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
    ASSERT_TRUE(qx::saveUserPreset(folder, "good", proc).wasOk());
    struct Bad
    {
        const char* file;
        const char* text;
        const char* reason;
    };
    const Bad bad[] = {
        { "text", "just some words", "no XML" },
        { "empty", "", "empty" },
        { "root", "<QXRoom><PARAM id=\"size\" value=\"100\"/></QXRoom>", "root <QXRoom>" },
        { "range", "<QXPreset><PARAM id=\"size\" value=\"500\"/></QXPreset>", "'size' is '500'" },
        { "nan", "<QXPreset><PARAM id=\"mix\" value=\"nan\"/></QXPreset>", "'mix' is 'nan'" },
        { "inf", "<QXPreset><PARAM id=\"mix\" value=\"1e999\"/></QXPreset>", "'mix' is '1e999'" },
        { "word", "<QXPreset><PARAM id=\"room\" value=\"Warehouse\"/></QXPreset>", "'room' is 'Warehouse'" },
    };
    for (const auto& b : bad)
        folder.getChildFile(juce::String(b.file) + ".xml").replaceWithText(b.text);
    // Unknown IDs are ignored and missing ones take their defaults, as the session loader does.
    folder.getChildFile("partial.xml")
        .replaceWithText("<QXPreset><PARAM id=\"size\" value=\"120\"/><PARAM id=\"gone\" value=\"3\"/></QXPreset>");

    const auto all = qx::scanUserPresets(folder, proc);
    ASSERT_EQ(all.size(), std::size(bad) + 2);
    for (const auto& b : bad)
    {
        const auto it = std::find_if(all.begin(), all.end(), [&](const auto& u) { return u.name == b.file; });
        ASSERT_NE(it, all.end()) << b.file;
        EXPECT_TRUE(it->problem.contains(b.reason)) << b.file << ": " << it->problem;
        EXPECT_FALSE(it->problem.containsChar('\n'));
    }
    for (const char* fine : { "good", "partial" })
    {
        const auto it = std::find_if(all.begin(), all.end(), [&](const auto& u) { return u.name == fine; });
        ASSERT_NE(it, all.end());
        EXPECT_EQ(it->problem, "") << fine;
    }
    setPlain(proc, "mix", 80);
    qx::applyUserPreset(proc, qx::readUserPreset(folder.getChildFile("partial.xml"), proc));
    EXPECT_FLOAT_EQ(plainValue(proc, "size"), 120.0f);
    RoomProcessor fresh;
    EXPECT_FLOAT_EQ(plainValue(proc, "mix"), plainValue(fresh, "mix"));
}

// Files anyone could have put in a shared folder: each is listed with the reason it cannot be used, none is
// read through (no file it names, no device, no more than a preset's size) and none holds the scan up.
TEST_F(UserPresets, HostileFilesAreListedWithTheirReason)
{
    ASSERT_TRUE(folder.createDirectory());
    // What an external DTD would pull in, were it followed.
    folder.getChildFile("payload.dtd").replaceWithText("<!ENTITY sz \"120\">");
    using Make = std::function<void(const juce::File&)>;
    auto text = [](juce::String t) -> Make { return [t](const juce::File& f) { f.replaceWithText(t); }; };
    auto size = [](juce::String value) {
        return "<QXPreset><PARAM id=\"mix\" value=\"" + value + "\"/><PARAM id=\"size\" value=\"120\"/></QXPreset>";
    };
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
        { "Undeclared", text("<QXPreset><PARAM id=\"size\" value=\"&sz;\"/></QXPreset>"), "unknown entity" },
        { "Zero", [](const juce::File& f) { ASSERT_TRUE(juce::File("/dev/zero").createSymbolicLink(f, true)); },
          "a device" },
        { "Pipe", [](const juce::File& f) { ASSERT_EQ(mkfifo(f.getFullPathName().toRawUTF8(), 0644), 0); }, "a pipe" },
        { "Huge",
          [](const juce::File& f) {
              juce::FileOutputStream out(f);
              out << "<QXPreset>" << juce::String::repeatedString(" ", 10 * 1024 * 1024) << "</QXPreset>";
          },
          "larger than 64 KB" },
        { "Binary",
          [](const juce::File& f) {
              const unsigned char png[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H' };
              f.replaceWithData(png, sizeof png);
          },
          "binary" },
        { "Latin1",
          [](const juce::File& f) {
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
    for (const char* number : { "1-00", "--", "e", ".", "0x10", "1e999", "5 5", "+-1", "1e", "1.2.3" })
        hostile.push_back({ juce::String("Number ") + juce::String(hostile.size()), text(size(number)),
                            juce::String("'mix' is '") + number + "'" });
    for (const auto& h : hostile)
        h.make(folder.getChildFile(h.file + ".xml"));
    // Of a newer version of ours: read for the parameters both know.
    folder.getChildFile("Newer.xml")
        .replaceWithText("<QXPreset product=\"QX Room\" version=\"9.0.0\"><PARAM id=\"size\" value=\"120\"/>"
                         "<PARAM id=\"reverse\" value=\"1\"/></QXPreset>");

    // On a thread of its own, so a scan that blocks fails the test instead of hanging it.
    RoomProcessor proc;
    auto scan = std::async(std::launch::async, [&] { return qx::scanUserPresets(folder, proc); });
    if (scan.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
    {
        ADD_FAILURE() << "the scan blocked";
        // A writer that comes and goes lets a reader waiting on the pipe go on.
        const int fd = open(folder.getChildFile("Pipe.xml").getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
        close(fd);
    }
    const auto all = scan.get();
    ASSERT_EQ(all.size(), hostile.size() + 1);
    for (const auto& h : hostile)
    {
        const auto it = std::find_if(all.begin(), all.end(), [&](const auto& u) { return u.name == h.file; });
        ASSERT_NE(it, all.end()) << h.file;
        EXPECT_TRUE(it->problem.contains(h.reason)) << h.file << ": " << it->problem;
        EXPECT_TRUE(it->values.empty()) << h.file;
        EXPECT_FALSE(it->problem.containsChar('\n')) << h.file;
    }
    const auto newer = std::find_if(all.begin(), all.end(), [](const auto& u) { return u.name == "Newer"; });
    ASSERT_NE(newer, all.end());
    EXPECT_EQ(newer->problem, "");
    EXPECT_EQ(newer->values, (std::vector<std::pair<juce::String, float>> { { "size", 120.0f } }));
}

TEST_F(UserPresets, NamesAFileCanHold)
{
    for (const char* fine : { "My Room", "Drums (tight) #2", "Größe 120 %", "a.b" })
        EXPECT_EQ(qx::presetNameProblem(fine), "") << fine;
    for (const char* refused : { "", "   ", " lead", "trail ", ".hidden", "a/b", "a\\b", "a:b", "why?", "star*",
                                 "say \"hi\"", "<x>", "a|b", "tab\there" })
        EXPECT_NE(qx::presetNameProblem(refused), "") << refused;
    EXPECT_NE(qx::presetNameProblem(juce::String::repeatedString("x", 65)), "");
    RoomProcessor proc;
    EXPECT_TRUE(qx::saveUserPreset(folder, "a/b", proc).failed());
    EXPECT_FALSE(folder.getChildFile("a").exists());
}

TEST_F(UserPresets, SavingOverAPresetLeavesOneWholeFile)
{
    RoomProcessor a, b;
    setPlain(a, "size", 80);
    setPlain(b, "size", 130);
    ASSERT_TRUE(qx::saveUserPreset(folder, "Same", a).wasOk());
    ASSERT_TRUE(qx::saveUserPreset(folder, "Same", b).wasOk());
    EXPECT_EQ(folder.findChildFiles(juce::File::findFiles, false, "*").size(), 1);
    const auto read = qx::readUserPreset(folder.getChildFile("Same.xml"), a);
    ASSERT_EQ(read.problem, "");
    qx::applyUserPreset(a, read);
    EXPECT_FLOAT_EQ(plainValue(a, "size"), 130.0f);
}

TEST_F(UserPresets, SteppingRunsThroughFactoryThenUserPresets)
{
    RoomProcessor proc;
    for (const char* name : { "beta", "Alpha", "gamma" })
    {
        setPlain(proc, "size", name[0] == 'A' ? 80.0f : name[0] == 'b' ? 90.0f : 100.0f);
        ASSERT_TRUE(qx::saveUserPreset(folder, name, proc).wasOk());
    }
    folder.getChildFile("broken.xml").replaceWithText("no");
    qx::ScaledEditor shell(proc, new Plain(proc));
    const auto& bank = qx::presetsFor("QX Room");
    shell.presets.choosePreset((int)bank.size()); // the last factory preset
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
    shell.presets.updatePresetText();
    EXPECT_EQ(shell.presets.presetButton.getButtonText(), juce::String::fromUTF8("Presets \xe2\x96\xbe"));
    EXPECT_FLOAT_EQ(plainValue(proc, "size"), 90.0f);

    // The menu's user section, as another instance's save is seen the next time it opens.
    RoomProcessor other;
    ASSERT_TRUE(qx::saveUserPreset(folder, "delta", other).wasOk());
    shell.presets.rescanUserPresets();
    std::vector<std::string> user;
    const auto menu = shell.presets.presetMenu();
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (it.getItem().subMenu != nullptr && it.getItem().text == "User")
            for (juce::PopupMenu::MenuItemIterator sub(*it.getItem().subMenu); sub.next();)
                user.push_back(sub.getItem().isSeparator
                                   ? "---"
                                   : sub.getItem().text.toStdString() + (sub.getItem().isEnabled ? "" : " [off]"));
    EXPECT_EQ(user,
              (std::vector<std::string> { "Alpha", "broken (not a preset file (no XML)) [off]", "delta", "gamma", "---",
                                          "Save As...", "Rename... [off]", "Delete [off]", "Show Folder" }));
}
