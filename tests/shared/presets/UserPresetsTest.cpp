// The user's own presets: files that round-trip every parameter, bad files skipped with a reason, names a
// file can hold, and the bar stepping from the factory presets into the user's.
#include "shared/presets/UserPresets.h"
#include "Fixture.h"
#include "shared/presets/Presets.h"
#include "shared/presets/ScaledEditor.h"

#include <gtest/gtest.h>

#include <cstdlib>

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
