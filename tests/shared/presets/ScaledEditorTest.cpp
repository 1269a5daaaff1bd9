// The editor shell: window size remembered in a file, the preset bar, stepping, the menu and the delayed
// second application of a preset.
#include "shared/presets/ScaledEditor.h"
#include "Fixture.h"
#include "room/RoomEditor.h"
#include "shared/look/Palette.h"
#include "shared/presets/Presets.h"

#include <gtest/gtest.h>

namespace
{
// A throw-away home folder, so that the window-size file of the person running the tests stays untouched.
class EditorShell : public ::testing::Test
{
protected:
    // Whatever screen the tests run on (or none), the editor opens as on a tall one.
    void SetUp() override { qx::ScaledEditor::assumedScreenHeight = 0; }
    void TearDown() override { qx::ScaledEditor::assumedScreenHeight = -1; }
    void writeScaleFile(const juce::String& text)
    {
        const auto f = qx::uiScaleFile();
        f.getParentDirectory().createDirectory();
        f.replaceWithText(text);
    }

    ThrowAwayHome home;
};

// A plain editor of a given natural size, to stand in for the room editor.
struct Plain : juce::AudioProcessorEditor
{
    Plain(juce::AudioProcessor& p, int w, int h) : juce::AudioProcessorEditor(p) { setSize(w, h); }
};

juce::String presetText(qx::ScaledEditor& shell) { return shell.presets.presetButton.getButtonText(); }

// Where a button of the bar sits in the shell.
juce::Rectangle<int> inShell(qx::ScaledEditor& shell, juce::Component& button)
{
    return shell.getLocalArea(&button, button.getLocalBounds());
}
} // namespace

TEST_F(EditorShell, ScaleFileText)
{
    struct Case
    {
        const char* text; // null: no file
        float scale;
    };
    for (const auto& k : { Case { "85", 0.85f }, Case { "85\n", 0.85f }, Case { "85%", 0.85f }, Case { " 75 ", 0.75f },
                           Case { "100", 1.0f }, Case { "80", 1.0f }, Case { "abc", 1.0f }, Case { "", 1.0f },
                           Case { "850", 1.0f }, Case { "99999999999999999985", 1.0f }, Case { nullptr, 1.0f } })
    {
        SCOPED_TRACE(k.text != nullptr ? k.text : "(no file)");
        qx::uiScaleFile().deleteFile();
        if (k.text != nullptr)
            writeScaleFile(k.text);
        RoomProcessor proc;
        qx::ScaledEditor shell(proc, new Plain(proc, 600, 800));
        EXPECT_FLOAT_EQ(shell.scale, k.scale);
    }
    EXPECT_EQ(qx::uiScaleFile().getFullPathName(),
              home.folder.getFullPathName() + "/.config/Application Support/Quarrow Audio/window-size.txt");
}

TEST_F(EditorShell, ScaleCycleSizesAndTheFile)
{
    RoomProcessor proc;
    qx::ScaledEditor shell(proc, new Plain(proc, 600, 800));
    struct Step
    {
        int width, height;
        const char* button;
    };
    const Step steps[] = { { 600, 826, "100%" }, { 510, 706, "85%" }, { 450, 626, "75%" }, { 600, 826, "100%" } };
    for (size_t i = 0; i < std::size(steps); ++i)
    {
        SCOPED_TRACE(i);
        if (i > 0)
        {
            shell.scaleButton.triggerClick();
            pumpMessages(20);
        }
        EXPECT_EQ(shell.getWidth(), steps[i].width);
        EXPECT_EQ(shell.getHeight(), steps[i].height);
        EXPECT_EQ(shell.scaleButton.getButtonText(), steps[i].button);
        // The content keeps its own size and is scaled under the unscaled bar.
        EXPECT_EQ(shell.content->getBounds(), juce::Rectangle<int>(0, 0, 600, 800));
        EXPECT_EQ(shell.content->getTransform(), juce::AffineTransform::scale(shell.scale).translated(0, 26));
        EXPECT_EQ(shell.scaleButton.getBounds(), juce::Rectangle<int>(steps[i].width - 50, 4, 44, 18));
    }
    EXPECT_EQ(qx::uiScaleFile().loadFileAsString(), "100");

    // The file is read by the next editor; an editor whose content resizes itself follows it.
    shell.scaleButton.triggerClick();
    pumpMessages(20);
    qx::ScaledEditor next(proc, new Plain(proc, 884, 944));
    EXPECT_EQ(next.scaleButton.getButtonText(), "85%");
    EXPECT_EQ(next.getHeight(), juce::roundToInt(944 * 0.85f) + 26);
    next.content->setSize(800, 600);
    EXPECT_EQ(next.getWidth(), 680);
    EXPECT_EQ(next.getHeight(), 510 + 26);
}

TEST_F(EditorShell, UnwritableFolderStillChangesTheSize)
{
    // A file where the folder should be: neither folder nor file can be made.
    const auto folder = qx::uiScaleFile().getParentDirectory();
    folder.getParentDirectory().createDirectory();
    folder.replaceWithText("in the way");
    RoomProcessor proc;
    qx::ScaledEditor shell(proc, new Plain(proc, 600, 800));
    shell.scaleButton.triggerClick();
    pumpMessages(20);
    EXPECT_EQ(shell.scaleButton.getButtonText(), "85%");
    EXPECT_EQ(shell.getWidth(), 510);
    EXPECT_FALSE(qx::uiScaleFile().exists());
}

TEST_F(EditorShell, BarGeometry)
{
    struct Case
    {
        int shellWidth, presetWidth;
    };
    for (const auto& k : { Case { 200, 90 }, Case { 273, 90 }, Case { 274, 90 }, Case { 300, 116 }, Case { 393, 209 },
                           Case { 394, 210 }, Case { 500, 210 } })
    {
        SCOPED_TRACE(k.shellWidth);
        RoomProcessor proc;
        qx::ScaledEditor shell(proc, new Plain(proc, k.shellWidth, 300));
        EXPECT_EQ(inShell(shell, shell.presets.prevButton), juce::Rectangle<int>(6, 4, 20, 18));
        EXPECT_EQ(inShell(shell, shell.presets.presetButton), juce::Rectangle<int>(28, 4, k.presetWidth, 18));
        EXPECT_EQ(inShell(shell, shell.presets.nextButton), juce::Rectangle<int>(28 + k.presetWidth + 2, 4, 20, 18));
    }
}

TEST_F(EditorShell, Stepping)
{
    struct Case
    {
        const char* from; // null: nothing chosen yet
        int direction;
        const char* to;
    };
    for (const auto& k : { Case { nullptr, +1, "Plimo Drum Bus" }, Case { nullptr, -1, "Brass Big Room" },
                           Case { "Default", -1, "Brass Big Room" }, Case { "Default", +1, "Plimo Drum Bus" },
                           Case { "Brass Big Room", +1, "Default" }, Case { "Aligned Room", +1, "Amp in the Room" },
                           Case { "Amp in the Room", -1, "Aligned Room" } })
    {
        SCOPED_TRACE(std::string(k.from != nullptr ? k.from : "(none)") + (k.direction > 0 ? " >" : " <"));
        RoomProcessor proc;
        qx::ScaledEditor shell(proc, new Plain(proc, 600, 400));
        EXPECT_EQ(presetText(shell), juce::String::fromUTF8("Presets \xe2\x96\xbe"));
        if (k.from != nullptr)
            shell.presets.choosePreset(juce::String(k.from) == "Default" ? 0 : factoryPresetIndex(k.from));
        (k.direction > 0 ? shell.presets.nextButton : shell.presets.prevButton).triggerClick();
        pumpMessages(20);
        EXPECT_EQ(presetText(shell), k.to);
        EXPECT_EQ(qx::presetIndexMap().indexOf(&proc), juce::String(k.to) == "Default" ? 0 : factoryPresetIndex(k.to));
    }
    EXPECT_EQ(factoryPresetIndex("Aligned Room"), 11);
    EXPECT_EQ(factoryPresetIndex("Amp in the Room"), 13);
}

TEST_F(EditorShell, PresetMenu)
{
    RoomProcessor proc;
    qx::ScaledEditor shell(proc, new Plain(proc, 600, 400));
    shell.presets.choosePreset(factoryPresetIndex("Vocal Booth"));

    std::vector<std::string> top;
    std::map<std::string, std::vector<std::string>> subs;
    std::vector<std::pair<int, std::string>> ticked;
    const auto menu = shell.presets.presetMenu();
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
            top.push_back("---");
        else if (item.subMenu != nullptr)
        {
            top.push_back(">" + item.text.toStdString());
            EXPECT_FALSE(item.isTicked);
            if (item.text == "User")
                continue;
            for (juce::PopupMenu::MenuItemIterator sub(*item.subMenu); sub.next();)
            {
                const auto& s = sub.getItem();
                subs[item.text.toStdString()].push_back(s.text.toStdString());
                EXPECT_EQ(s.itemID, factoryPresetIndex(s.text.toRawUTF8()) + 1) << s.text;
                if (s.isTicked)
                    ticked.push_back({ s.itemID, s.text.toStdString() });
            }
        }
        else
            top.push_back(item.text.toStdString() + (item.isTicked ? " (ticked)" : ""));
    }
    EXPECT_EQ(top, (std::vector<std::string> { "Default (as it opens)", "---", ">Drums", ">Guitar amps", ">Vocals",
                                               ">Acoustic, strings and brass", "---", ">User" }));
    size_t presets = 0;
    for (const auto& [title, items] : subs)
        presets += items.size();
    EXPECT_EQ(presets, 22u);
    EXPECT_EQ(subs["Drums"].front(), "Plimo Drum Bus");
    EXPECT_EQ(subs["Acoustic, strings and brass"].back(), "Brass Big Room");
    EXPECT_EQ(ticked,
              (std::vector<std::pair<int, std::string>> { { factoryPresetIndex("Vocal Booth") + 1, "Vocal Booth" } }));

    shell.presets.choosePreset(0);
    const auto defaultMenu = shell.presets.presetMenu();
    juce::PopupMenu::MenuItemIterator it(defaultMenu);
    ASSERT_TRUE(it.next());
    EXPECT_TRUE(it.getItem().isTicked);
    EXPECT_EQ(presetText(shell), "Default");
}

TEST_F(EditorShell, DelayedSecondApplication)
{
    {
        // Two choices within 350 ms: only the second is set again, once, without a second reset.
        RoomProcessor proc;
        qx::ScaledEditor shell(proc, new Plain(proc, 600, 400));
        shell.presets.choosePreset(factoryPresetIndex("Vocal Booth"));
        shell.presets.choosePreset(factoryPresetIndex("Huge Warehouse"));
        GestureLog log(proc);
        pumpMessages(600);
        EXPECT_EQ(proc.tree.getRawParameterValue("room")->load(), 4.0f);
        const auto& warehouse = qx::presetsFor("QX Room")[(size_t)factoryPresetIndex("Huge Warehouse") - 1];
        EXPECT_EQ(log.begins.size(), warehouse.values.size());
        EXPECT_EQ(log.begins, log.ends);
    }
    {
        // "Default" resets everything once more.
        RoomProcessor proc;
        qx::ScaledEditor shell(proc, new Plain(proc, 600, 400));
        shell.presets.choosePreset(0);
        setPlain(proc, "crush", 50);
        pumpMessages(600);
        EXPECT_EQ(proc.tree.getRawParameterValue("crush")->load(), 0.0f);
    }
    {
        // A shell closed before its delayed call leaves the parameters alone; the bar shows the preset again, as
        // changed since.
        RoomProcessor proc;
        auto shell = std::make_unique<qx::ScaledEditor>(proc, new Plain(proc, 600, 400));
        shell->presets.choosePreset(factoryPresetIndex("Vocal Booth"));
        shell.reset();
        setPlain(proc, "room", 3);
        pumpMessages(600);
        EXPECT_EQ(proc.tree.getRawParameterValue("room")->load(), 3.0f);
        qx::ScaledEditor reopened(proc, new Plain(proc, 600, 400));
        EXPECT_EQ(presetText(reopened), "Vocal Booth *");
    }
}

TEST_F(EditorShell, TheHostReceivesTheShellOverTheRoomEditor)
{
    auto proc = std::make_unique<RoomProcessor>();
    std::unique_ptr<juce::AudioProcessorEditor> editor(proc->createEditor());
    auto* shell = dynamic_cast<qx::ScaledEditor*>(editor.get());
    ASSERT_NE(shell, nullptr);
    ASSERT_NE(dynamic_cast<RoomEditor*>(shell->content.get()), nullptr);
    EXPECT_EQ(shell->getWidth(), 884);
    EXPECT_EQ(shell->getHeight(), 944 + 26);
    for (auto* b :
         { &shell->presets.presetButton, &shell->presets.prevButton, &shell->presets.nextButton, &shell->scaleButton })
        EXPECT_EQ(b->findColour(juce::TextButton::buttonColourId), juce::Colour(qx::kPanel));
    EXPECT_EQ(shell->presets.presetButton.getTooltip(), "Presets");
    EXPECT_EQ(shell->scaleButton.getTooltip(), "Window size");

    // The index belongs to this processor alone: gone with it.
    shell->presets.choosePreset(3);
    const void* address = static_cast<juce::AudioProcessor*>(proc.get());
    editor.reset();
    proc.reset();
    EXPECT_FALSE(qx::presetIndexMap().holds(address));
}

// A host may give the editor another size than it asked for: smaller (a window capped below the editor's
// height), larger (maximised) or of another shape. The content keeps its shape at the largest size that
// fits, centred under a bar as wide as it is, and the rest is the window's background.
TEST_F(EditorShell, HostChosenSizesFitTheContent)
{
    struct Case
    {
        int width, height;
        float shown; // the content's scale
        int barX, barWidth;
    };
    const Case cases[] = {
        { 884, 970, 1.0f, 0, 884 },               // as asked
        { 751, 828, 751.0f / 884, 0, 751 },       // the size 85 % asks for, rounded
        { 884, 778, 752.0f / 944, 90, 704 },      // a host window capped at 800 rows
        { 1600, 1175, 1149.0f / 944, 262, 1076 }, // maximised
        { 2000, 400, 374.0f / 944, 825, 350 },    // wide and short
        { 0, 0, 0.25f, 0, 0 },                    // nothing at all
        { 3, 900, 0.25f, 0, 3 },                  // a sliver
        { 100000, 100000, 3.0f, 48674, 2652 },    // absurdly large: no larger than three times
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(juce::String(k.width) + "x" + juce::String(k.height));
        RoomProcessor proc;
        qx::ScaledEditor shell(proc, new Plain(proc, 884, 944));
        shell.setSize(k.width, k.height);
        EXPECT_EQ(shell.getWidth(), k.width);
        EXPECT_EQ(shell.getHeight(), k.height);
        EXPECT_NEAR(shell.shown, k.shown, 1e-4f);
        EXPECT_EQ(shell.bar, juce::Rectangle<int>(k.barX, 0, k.barWidth, 26));
        EXPECT_EQ(shell.content->getTransform(),
                  juce::AffineTransform::scale(shell.shown).translated((float)k.barX, 26.0f));
        EXPECT_EQ(shell.scaleButton.getRight(), k.barX + k.barWidth - 6);
        EXPECT_EQ(inShell(shell, shell.presets.prevButton).getX(), k.barX + 6);
        if (k.width >= 884 && k.height <= 1200)
        {
            // Everything of the content is inside the window, and around it is the background.
            EXPECT_TRUE(shell.getLocalBounds().contains(shell.content->getBoundsInParent()));
            const auto image = snapshot(shell);
            EXPECT_TRUE(pixelIs(image, 2, k.height - 2, qx::kBg));
            EXPECT_TRUE(pixelIs(image, k.width - 2, 12, qx::kBg));
            if (k.barX > 0) // the bar's line stops with the bar
            {
                EXPECT_TRUE(pixelIs(image, k.width - 2, 25, qx::kBg));
            }
        }
        // The scale button still cycles and asks for the new size once.
        shell.scaleButton.triggerClick();
        pumpMessages(20);
        EXPECT_EQ(qx::uiScaleFile().loadFileAsString(), "85");
        EXPECT_EQ(shell.getWidth(), 751);
        EXPECT_NEAR(shell.shown, 0.85f, 1e-6f);
        qx::uiScaleFile().deleteFile();
    }
}

// A screen too short for the remembered size opens the editor smaller, never larger than remembered.
TEST_F(EditorShell, FirstOpenFitsTheScreen)
{
    struct Case
    {
        float remembered;
        int usableHeight; // 0: unknown
        float opens;
    };
    for (const auto& k : { Case { 1.0f, 1200, 1.0f }, Case { 1.0f, 1034, 1.0f }, Case { 1.0f, 1033, 0.85f },
                           Case { 1.0f, 892, 0.85f }, Case { 1.0f, 891, 0.75f }, Case { 1.0f, 600, 0.75f },
                           Case { 0.75f, 1200, 0.75f }, Case { 0.85f, 0, 0.85f } })
    {
        SCOPED_TRACE(juce::String(k.remembered) + " on " + juce::String(k.usableHeight));
        EXPECT_FLOAT_EQ(qx::ScaledEditor::scaleThatFits(k.remembered, 944, k.usableHeight), k.opens);
    }

    // An editor opened on a 900-pixel screen: 85 %, and the file still says what the user chose.
    writeScaleFile("100");
    qx::ScaledEditor::assumedScreenHeight = 900;
    RoomProcessor proc;
    qx::ScaledEditor shell(proc, new Plain(proc, 884, 944));
    EXPECT_FLOAT_EQ(shell.scale, 0.85f);
    EXPECT_EQ(shell.getHeight(), 802 + 26);
    EXPECT_EQ(qx::uiScaleFile().loadFileAsString(), "100");
}
