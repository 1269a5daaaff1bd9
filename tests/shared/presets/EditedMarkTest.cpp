// The bar's preset name as the setting moves away from the preset and back: marked when edited, plain again when
// the values come back or a preset is chosen or saved, and never a stale name after a host's restore.
#include "Fixture.h"
#include "shared/presets/Presets.h"
#include "shared/presets/ScaledEditor.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
struct Plain : juce::AudioProcessorEditor
{
    explicit Plain(juce::AudioProcessor& p) : juce::AudioProcessorEditor(p) { setSize(884, 400); }
};

// Changes made here count as the user's and can be undone. setPlain, which makes no gesture,
// stands for the host's automation instead.
void userGesture(RoomProcessor& p, const char* id, float plain)
{
    auto* param = p.tree.getParameter(id);
    param->beginChangeGesture();
    param->setValueNotifyingHost(p.tree.getParameterRange(id).convertTo0to1(plain));
    param->endChangeGesture();
}

// A session as another instance would save it, at a factory preset with some values set on top.
juce::MemoryBlock sessionAt(int preset, std::initializer_list<std::pair<const char*, float>> values)
{
    RoomProcessor other;
    qx::applyPreset(other, preset, true);
    // Set after the preset, so that these values win over the preset's own. An empty list leaves
    // the session exactly at the preset.
    for (const auto& [id, v] : values)
        setPlain(other, id, v);
    juce::MemoryBlock blob;
    other.getStateInformation(blob);
    return blob;
}
} // namespace

// The steps share one processor and one bar, and each starts from what the one before left behind,
// so their order matters. "Undone", for instance, takes back the Size change just above it.
TEST(EditedMark, FollowsTheValuesThroughChangesUndoSavesAndRestores)
{
    // Declared first so that it outlives the shell: the preset saved as "Mine" goes into this
    // throw-away home.
    ThrowAwayHome home;
    // Zero means that the screen height is unknown, so the shell does not shrink to fit the
    // machine running the tests. The value is static and is put back to -1 at the end.
    qx::ScaledEditor::assumedScreenHeight = 0;
    RoomProcessor proc;
    // The shell takes ownership of the editor passed to it.
    qx::ScaledEditor shell(proc, new Plain(proc));
    auto& bar = shell.presets;
    auto restore = [&proc](const juce::MemoryBlock& blob) {
        proc.setStateInformation(blob.getData(), (int)blob.getSize());
    };

    struct Step
    {
        const char* what;
        std::function<void()> act;
        const char* shows;
        // A preset chosen is set a second time 350 ms later: the next step must not meet that.
        int settle = 150;
    };
    const Step steps[] = {
        { "nothing chosen yet", [] {}, "Presets \xe2\x96\xbe" },
        { "a host's session before any preset",
          [&] {
              // Size 90 matches no preset, but no name has been shown yet either, so the bar keeps
              // its neutral text and does not say "Not a preset".
              restore(sessionAt(0, { { "size", 90 } }));
          },
          "Presets \xe2\x96\xbe" },
        { "a host's session at the defaults before any preset", [&] { restore(sessionAt(0, {})); },
          "Presets \xe2\x96\xbe" },
        { "a host's session at a factory preset's values, as a project reopens",
          [&] { restore(sessionAt(factoryPresetIndex("Amp Big Room"), {})); }, "Amp Big Room" },
        { "Tight Drum Room chosen", [&] { bar.choosePreset(factoryPresetIndex("Tight Drum Room")); }, "Tight Drum Room",
          500 },
        { "Size raised", [&] { userGesture(proc, "size", 120); }, "Tight Drum Room *" },
        { "undone", [&] { bar.undo(); }, "Tight Drum Room" },
        { "redone", [&] { bar.redo(); }, "Tight Drum Room *" },
        { "Size set back by hand", [&] { userGesture(proc, "size", 100); }, "Tight Drum Room" },
        { "Mix, Output and Bypass, which presets keep",
          [&] {
              // None of these three counts when the setting is compared with the preset, so the
              // name stays unmarked even with all of them changed.
              userGesture(proc, "mix", 40);
              userGesture(proc, "out", -6);
              userGesture(proc, "bypass", 1);
          },
          "Tight Drum Room" },
        { "automation of the room", [&] { setPlain(proc, "room", 3); }, "Tight Drum Room *" },
        { "saved as a user preset", [&] { EXPECT_TRUE(bar.saveAs("Mine").wasOk()); }, "Mine" },
        { "Crush changed", [&] { userGesture(proc, "crush", 30); }, "Mine *" },
        { "a host restores a setting that is no preset",
          [&] {
              // The bar was showing "Mine *" before this. The restored values belong neither to
              // that preset nor to another, so the old name has to go altogether and not just keep
              // its mark.
              restore(sessionAt(2, { { "width", 40 } }));
          },
          "Not a preset" },
        { "a host restores Big Rock Room's values",
          [&] { restore(sessionAt(factoryPresetIndex("Big Rock Room"), {})); }, "Big Rock Room" },
        { "Default chosen", [&] { bar.choosePreset(0); }, "Default", 500 },
        { "Width changed", [&] { userGesture(proc, "width", 60); }, "Default *" },
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE(s.what);
        s.act();
        pumpMessages(s.settle); // the bar follows on its timer
        // The expected texts hold the menu arrow as UTF-8 bytes, which a plain conversion from
        // char would not read as one character.
        EXPECT_EQ(bar.presetButton.getButtonText(), juce::String::fromUTF8(s.shows));
    }
    qx::ScaledEditor::assumedScreenHeight = -1;
}

TEST(EditedMark, TheMenuTicksNoPresetForARestoredSettingThatIsNone)
{
    ThrowAwayHome home;
    qx::ScaledEditor::assumedScreenHeight = 0;
    RoomProcessor proc;
    qx::ScaledEditor shell(proc, new Plain(proc));
    shell.presets.choosePreset(factoryPresetIndex("Vocal Booth"));
    // The same preset as the one chosen, with a single value moved: one difference is enough for
    // the restored setting to match no preset.
    const auto blob = sessionAt(factoryPresetIndex("Vocal Booth"), { { "height", 2.5f } });
    proc.setStateInformation(blob.getData(), (int)blob.getSize());
    // Long enough for the bar's timer, yet shorter than the 350 ms after which a chosen preset is
    // set a second time.
    pumpMessages(150);
    const auto menu = shell.presets.presetMenu();
    // The second argument makes the iterator enter the submenus, where the factory presets are
    // listed.
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
        EXPECT_FALSE(it.getItem().isTicked) << it.getItem().text;
    // The save dialog offers no stale name either.
    EXPECT_EQ(shell.presets.presetButton.getButtonText(), "Not a preset");
    qx::ScaledEditor::assumedScreenHeight = -1;
}

TEST(EditedMark, AnEditorOpenedAfterAHostsRestoreNamesNoStalePresetEvenForAMoment)
{
    ThrowAwayHome home;
    qx::ScaledEditor::assumedScreenHeight = 0;
    RoomProcessor proc;
    {
        // This shell closes at the end of the block, so the restore below happens with no editor
        // open to notice it. The choice is remembered for the processor and would be the stale
        // name.
        qx::ScaledEditor shell(proc, new Plain(proc));
        shell.presets.choosePreset(factoryPresetIndex("Stone Ambience"));
    }
    const auto blob = sessionAt(factoryPresetIndex("Stone Ambience"), { { "late", 3 } });
    proc.setStateInformation(blob.getData(), (int)blob.getSize());
    qx::ScaledEditor reopened(proc, new Plain(proc));
    // No messages are pumped before this check, so the text must be right as soon as the shell is
    // constructed, without help from the timer.
    EXPECT_EQ(reopened.presets.presetButton.getButtonText(), "Not a preset");
    qx::ScaledEditor::assumedScreenHeight = -1;
}
