// Undo and redo as a user meets them in the whole editor: each gesture one step, back and forth exactly, the
// host's own changes no step, a long history, kept while the editor is closed.
#include "shared/presets/EditHistory.h"
#include "room/RoomView.h"
#include "shared/editor/OpenEditor.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using Key = juce::KeyPress;
const juce::ModifierKeys kCommand(juce::ModifierKeys::commandModifier);
const juce::ModifierKeys kCommandShift(juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier);

// The id must be one of kIds, because the callers use the result directly as an index into
// rawValues(). An unknown id gives kNumParams, one past the last valid index.
size_t indexOf(const char* id)
{
    for (size_t i = 0; i < RoomProcessor::kNumParams; ++i)
        if (juce::String(RoomProcessor::kIds[i]) == id)
            return i;
    return RoomProcessor::kNumParams;
}

qx::EditHistory& historyOf(RoomProcessor& p) { return p.editing.history; }

// The command modifier is Cmd on macOS and Ctrl elsewhere, so the same helper serves each
// platform. The key goes to the window, as a real one would, and not straight to the history.
void undoKey(OpenEditor& e) { e.window->press('Z', kCommand, 'z'); }
void redoKey(OpenEditor& e) { e.window->press('Z', kCommandShift, 'Z'); }

// Sends one unmodified press for each character, with the character as both key code and text. The
// caller must already have opened the field that is to receive them. Plain ASCII only, since each
// char is widened by itself.
void typeInto(OpenEditor& e, const char* text)
{
    for (auto* t = text; *t != 0; ++t)
        e.window->press(juce::KeyPress(*t, {}, (juce::juce_wchar)*t));
}

// A move through the library's parameter gesture, as the editor's own controls make one.
void gesture(RoomProcessor& p, const char* id, float plain)
{
    auto* param = p.tree.getParameter(id);
    param->beginChangeGesture();
    // setValueNotifyingHost takes a normalised value, so the plain one goes through the
    // parameter's own range first.
    param->setValueNotifyingHost(p.tree.getParameterRange(id).convertTo0to1(plain));
    param->endChangeGesture();
}
} // namespace

// Each case compares the full set of values, the A/B side and the shown preset name at three
// points: before the gesture, after it and after the undo. The redo must then bring back exactly
// what the gesture left.
TEST(Undo, EachGestureIsOneStepUndoneAndRedoneExactly)
{
    struct Case
    {
        const char* what;
        std::function<void(OpenEditor&)> prepare; // not counted
        std::function<void(OpenEditor&)> act;     // one gesture of the user's
        std::vector<const char*> moves;           // parameters it must change
    };
    const Case cases[] = {
        { "a knob turned by the mouse",
          nullptr,
          [](OpenEditor& e) {
              auto& mix = *e.control("mix").knob;
              const auto from = mix.getLocalBounds().getCentre().toFloat();
              // Two moves under one press, 20 and then 40 pixels down from the centre: the whole
              // drag has to count as one step, not one for each move.
              e.window->drag(mix, from, { from + juce::Point<float>(0, 20), from + juce::Point<float>(0, 40) });
          },
          { "mix" } },
        { "a knob turned by three arrow presses",
          nullptr,
          [](OpenEditor& e) {
              auto& size = *e.control("size").knob;
              size.grabKeyboardFocus();
              // Three separate key presses on the same knob must join into a single step, so that
              // one undo takes back all three.
              for (int i = 0; i < 3; ++i)
              {
                  e.window->press(Key::upKey);
                  pumpMessages(20); // as key repeats come, each handled before the next
              }
          },
          { "size" } },
        { "a knob turned by four wheel clicks",
          nullptr,
          [](OpenEditor& e) {
              auto& crush = *e.control("crush").knob;
              juce::MouseWheelDetails wheel {};
              wheel.deltaY = 0.1f;
              for (int i = 0; i < 4; ++i)
              {
                  // The wheel event is handed to the knob itself. Wheel clicks have no press or
                  // release to bracket them, yet the four must still end up as one step.
                  crush.mouseWheelMove(mouseAt(crush, crush.getLocalBounds().getCentre().toFloat()), wheel);
                  pumpMessages(20);
              }
          },
          { "crush" } },
        { "the source dragged in the picture",
          nullptr,
          [](OpenEditor& e) {
              auto& view = e.room().view;
              const auto g = e.proc.geo();
              const auto floor = view.cam(g).project({ g.srcX, g.srcY });
              // The press lands 10 pixels left of and 40 above the projected floor point of the
              // source, as y grows downwards. The drag then moves across and down, so that both sx
              // and sy change within one step.
              const auto from = floor - juce::Point<float>(10, 40);
              e.window->drag(view, from, { from + juce::Point<float>(30, 12), from + juce::Point<float>(60, 25) });
          },
          { "sx", "sy" } },
        { "a value typed into a knob's field",
          nullptr,
          [](OpenEditor& e) {
              auto& size = *e.control("size").knob;
              size.grabKeyboardFocus();
              // The first Return opens the field and the last one commits it. Only the commit may
              // make a step, not the typing in between.
              e.window->press(Key::returnKey);
              // Selects the text already in the field, so that 120 replaces it and is not appended
              // to it.
              e.window->press(Key('a', juce::ModifierKeys::ctrlModifier, 'a'));
              typeInto(e, "120");
              e.window->press(Key::returnKey);
          },
          { "size" } },
        { "a room chosen in its selector",
          nullptr,
          [](OpenEditor& e) { e.control("room").combo->setSelectedItemIndex(3, juce::sendNotificationSync); },
          { "room" } },
        { "a preset from the bar's >",
          [](OpenEditor& e) { setPlain(e.proc, "width", 40); },
          [](OpenEditor& e) {
              // Width was moved to 40 beforehand without a gesture, so it adds no step, and the
              // preset visibly has to move width as well. Five or more parameters change here, and
              // one undo must return them all.
              e.window->click(e.shell().presets.nextButton, { 10, 9 });
          },
          { "mix", "crush", "lowcut", "highcut", "width" } },
        { "the A/B switch back to A",
          [](OpenEditor& e) {
              // Goes to the other side first and changes two parameters there, so that the switch
              // back has a difference to restore.
              e.window->click(e.shell().presets.abButton, { 10, 9 });
              gesture(e.proc, "crush", 60);
              gesture(e.proc, "room", 4);
              // Closes the step for room before the steps are counted; otherwise it could still be
              // open when the switch is made.
              historyOf(e.proc).finishPendingStep();
          },
          [](OpenEditor& e) {
              e.window->click(e.shell().presets.abButton, { 10, 9 });
          },
          { "crush", "room" } },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.what);
        // A new editor and processor for each case, so that no steps, values or keyboard focus
        // carry over.
        OpenEditor e;
        auto& history = historyOf(e.proc);
        if (k.prepare)
            k.prepare(e);
        const auto before = e.proc.rawValues();
        const bool bBefore = e.proc.editing.bIsActive();
        auto& bar = e.shell().presets;
        // The bar otherwise follows on a timer and could still show the name from before the
        // preparation, which would then be compared with the name after the undo.
        bar.updatePresetText();
        const auto shownBefore = bar.presetButton.getButtonText();
        // A baseline and not zero, because preparing the A/B case makes steps of its own.
        const auto steps = history.steps();
        k.act(e);
        pumpMessages(5);
        const auto after = e.proc.rawValues();
        EXPECT_EQ(history.steps(), steps + 1);
        const bool bAfter = e.proc.editing.bIsActive();
        // Shows that the gesture reached everything it was meant to; a drag that moved only sx
        // would still count as one step.
        for (const char* id : k.moves)
            EXPECT_NE(after[indexOf(id)], before[indexOf(id)]) << id;

        // The undo is written as gestures the host records, and is no step of its own.
        GestureLog log(e.proc);
        undoKey(e);
        pumpMessages(5);
        EXPECT_EQ(e.proc.rawValues(), before);
        EXPECT_EQ(e.proc.editing.bIsActive(), bBefore);
        EXPECT_EQ(bar.presetButton.getButtonText(), shownBefore); // the preset too, where one was chosen
        EXPECT_EQ(history.steps(), steps);
        EXPECT_FALSE(log.begins.empty());
        // A begin without its end would leave the host believing that the parameter is still being
        // held.
        EXPECT_EQ(log.begins, log.ends);

        redoKey(e);
        pumpMessages(5);
        EXPECT_EQ(e.proc.rawValues(), after);
        EXPECT_EQ(e.proc.editing.bIsActive(), bAfter);
        EXPECT_EQ(history.steps(), steps + 1);
    }
}

TEST(Undo, TheBarsButtonsUndoAndRedoAndSayWhatTheyDo)
{
    OpenEditor e;
    auto& bar = e.shell().presets;
    const auto before = e.proc.rawValues();
    gesture(e.proc, "mix", 80);
    pumpMessages(5);
    e.window->click(bar.undoButton, { 10, 9 });
    EXPECT_EQ(e.proc.rawValues(), before);
    e.window->click(bar.redoButton, { 10, 9 });
    EXPECT_EQ(plainValue(e.proc, "mix"), 80.0f);
    // Only the end of the shortcut is checked, since the name of the command key differs between
    // platforms.
    EXPECT_TRUE(bar.undoButton.getTooltip().contains("+Z"));
    EXPECT_TRUE(bar.redoButton.getTooltip().contains("+Shift+Z"));
    EXPECT_EQ(bar.undoButton.getTitle(), "Undo");
    EXPECT_EQ(bar.redoButton.getTitle(), "Redo");
}

TEST(Undo, TheHostsChangesAreNoSteps)
{
    OpenEditor e;
    auto& history = historyOf(e.proc);
    gesture(e.proc, "size", 150);
    // Closes the user's step first, so that the count of 1 is settled before the host's changes
    // begin.
    history.finishPendingStep();
    ASSERT_EQ(history.steps(), 1u);

    // Automation (no gesture on the plug-in's side) and a restored session.
    setPlain(e.proc, "mix", 70);
    setPlain(e.proc, "size", 160);
    juce::MemoryBlock session;
    {
        // A second instance writes the session and is gone before it is restored; the memory block
        // alone carries the state across.
        RoomProcessor other;
        setPlain(other, "crush", 40);
        other.getStateInformation(session);
    }
    e.proc.setStateInformation(session.getData(), (int)session.getSize());
    pumpMessages(5);
    EXPECT_EQ(history.steps(), 1u);
    EXPECT_EQ(plainValue(e.proc, "crush"), 40.0f);

    // Undo takes back the user's step alone.
    undoKey(e);
    EXPECT_EQ(plainValue(e.proc, "size"), 100.0f);
    EXPECT_EQ(plainValue(e.proc, "crush"), 40.0f);
    EXPECT_FALSE(history.canUndo());
}

TEST(Undo, AHundredAndFiftyStepsBackAndTheOldestGoBeyondTheLimit)
{
    RoomProcessor proc;
    auto& history = historyOf(proc);
    const auto start = proc.rawValues();
    // Two parameters in turn, each to a new value, so no two steps in a row are the same run.
    for (int i = 1; i <= 150; ++i)
    {
        // Odd i sets size between 76 and 134, even i sets mix between 0 and 98. For example, i = 1
        // gives size 76, i = 2 gives mix 2 and i = 3 gives size 78, so each gesture really changes
        // its parameter.
        gesture(proc, i % 2 ? "size" : "mix", (float)(i % 2 ? 75 + i % 60 : i % 100));
        // No messages are pumped in this loop, so each step is closed by hand.
        history.finishPendingStep();
    }
    EXPECT_EQ(history.steps(), 150u);
    for (int i = 0; i < 150; ++i)
        history.undo();
    EXPECT_EQ(proc.rawValues(), start);
    EXPECT_FALSE(history.canUndo());

    // The undos above brought the count down to zero, so this loop alone passes the limit, by 50
    // steps.
    for (size_t i = 0; i < qx::EditHistory::kMaxSteps + 50; ++i)
    {
        gesture(proc, i % 2 ? "size" : "mix", (float)(i % 2 ? 75 + i % 60 : i % 100));
        history.finishPendingStep();
    }
    EXPECT_EQ(history.steps(), qx::EditHistory::kMaxSteps);
}

TEST(Undo, TheHistoryOutlivesTheEditor)
{
    OpenEditor e;
    auto& mix = *e.control("mix").knob;
    const auto from = mix.getLocalBounds().getCentre().toFloat();
    e.window->drag(mix, from, { from + juce::Point<float>(0, 40) });
    pumpMessages(5);
    const float turned = plainValue(e.proc, "mix");
    // Mix opens at 100. If the drag had missed the knob, the undo below would seem to work without
    // doing anything.
    ASSERT_NE(turned, 100.0f);

    // The window refers to the editor, so it has to go first. The processor stays, and the history
    // with it.
    e.window.reset();
    e.editor.reset();
    e.editor.reset(e.proc.createEditor());
    e.window = std::make_unique<StandInWindow>(*e.editor);
    e.window->click(e.shell().presets.undoButton, { 10, 9 });
    EXPECT_EQ(plainValue(e.proc, "mix"), 100.0f);
    e.window->click(e.shell().presets.redoButton, { 10, 9 });
    EXPECT_EQ(plainValue(e.proc, "mix"), turned);
}

TEST(Undo, TheKeysWorkWhereverTheEditorHasThem)
{
    struct Case
    {
        const char* where;
        std::function<void(OpenEditor&)> focus;
        // Whether the press reaches the editor's history; if false, mix must stay at 30.
        bool undoes;
    };
    const Case cases[] = {
        { "the editor itself", [](OpenEditor& e) { e.shell().grabKeyboardFocus(); }, true },
        { "a knob", [](OpenEditor& e) { e.control("width").knob->grabKeyboardFocus(); }, true },
        { "a selector", [](OpenEditor& e) { e.control("room").combo->grabKeyboardFocus(); }, true },
        { "a bar button", [](OpenEditor& e) { e.shell().presets.abButton.grabKeyboardFocus(); }, true },
        { "the window around it, holding the keys (the Standalone's)",
          [](OpenEditor& e) {
              // A component takes keyboard focus only if it wants it. With the focus here, the
              // keys start outside the editor and must still get to it.
              e.window->setWantsKeyboardFocus(true);
              e.window->grabKeyboardFocus();
          },
          true },
        { "a knob's field being typed into, which keeps its own undo",
          [](OpenEditor& e) {
              e.control("width").knob->grabKeyboardFocus();
              // Return opens the text field, which then has the focus and takes the undo key for
              // its own text.
              e.window->press(Key::returnKey);
          },
          false },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.where);
        OpenEditor e;
        gesture(e.proc, "mix", 30);
        pumpMessages(5);
        k.focus(e);
        undoKey(e);
        EXPECT_EQ(plainValue(e.proc, "mix"), k.undoes ? 100.0f : 30.0f);
        if (k.undoes)
        {
            redoKey(e);
            EXPECT_EQ(plainValue(e.proc, "mix"), 30.0f);
        }
    }
}

TEST(Undo, AnEditorClosedInTheMiddleOfADragLeavesAStepAndAHistoryThatGoesOn)
{
    OpenEditor e;
    auto& mix = *e.control("mix").knob;
    const auto from = mix.getLocalBounds().getCentre().toFloat();
    const juce::ModifierKeys held(juce::ModifierKeys::leftButtonModifier);
    e.window->mouse(mix, from, held);
    // The button is still held and no release follows, so the gesture is open when the editor
    // goes.
    e.window->mouse(mix, from + juce::Point<float>(0, 40), held);
    const float dragged = plainValue(e.proc, "mix");
    ASSERT_NE(dragged, 100.0f);
    e.window.reset();
    e.editor.reset();
    // JUCE keeps the current modifiers in a static, so the button that was never released would
    // otherwise look held to later tests.
    juce::ModifierKeys::currentModifiers = {};
    pumpMessages(5);

    auto& history = historyOf(e.proc);
    EXPECT_EQ(history.steps(), 1u);
    gesture(e.proc, "size", 120);
    history.finishPendingStep();
    // The later gesture must become a step of its own and not be joined to the interrupted drag.
    EXPECT_EQ(history.steps(), 2u);
    history.undo();
    history.undo();
    EXPECT_EQ(plainValue(e.proc, "mix"), 100.0f);
    EXPECT_EQ(plainValue(e.proc, "size"), 100.0f);
}

TEST(Undo, AGestureBegunTwiceOnOneParameterStillEndsItsStep)
{
    RoomProcessor proc;
    auto& history = historyOf(proc);
    auto* size = proc.tree.getParameter("size");
    size->beginChangeGesture();
    // Two begins are met by a single end. A history that counted begins against ends would stay
    // one short and never close the step.
    size->beginChangeGesture();
    size->setValueNotifyingHost(0.9f);
    size->endChangeGesture();
    history.finishPendingStep();
    EXPECT_EQ(history.steps(), 1u);
    history.undo();
    EXPECT_EQ(plainValue(proc, "size"), 100.0f);
}
