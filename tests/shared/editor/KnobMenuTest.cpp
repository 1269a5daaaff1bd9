// The knobs' right-click menu, through the library's own mouse and key handling: back to the default, a value
// typed (the cut frequencies too, whose box is their switch), text the field refuses, and a right-click that
// by itself changes nothing.
#include "OpenEditor.h"
#include "shared/editor/KeptMenus.h"
#include "shared/editor/TypedValue.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
using Key = juce::KeyPress;

// Positions are in c's own coordinates. The pointer first arrives with no button down, presses at
// the centre, passes through path with the right button still held, and is released at the last
// point of path, or at the centre when path is empty.
void rightClick(OpenEditor& e, juce::Component& c, std::vector<juce::Point<float>> path = {})
{
    const auto at = c.getLocalBounds().getCentre().toFloat();
    const auto right = juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier);
    e.window->mouse(c, at, {});
    e.window->mouse(c, at, right);
    for (const auto& p : path)
        e.window->mouse(c, p, right);
    e.window->mouse(c, path.empty() ? at : path.back(), {});
    // This is a static shared by the whole process, so it is cleared here to keep the right button
    // from seeming held in whatever runs next.
    juce::ModifierKeys::currentModifiers = {};
    StandInWindow::settle();
}

// Ctrl+A and Backspace empty the field first, so an empty text leaves it blank instead of keeping
// the old value. Each char becomes one key press, which suits plain ASCII only.
void typeOver(OpenEditor& e, const char* text)
{
    e.window->press(Key('a', juce::ModifierKeys::ctrlModifier, 'a'));
    e.window->press(Key::backspaceKey);
    for (auto* t = text; *t != 0; ++t)
        e.window->press(Key(*t, {}, (juce::juce_wchar)*t));
}

// Goes by keyboard focus: the result is null unless the focused component is a text editor whose
// direct parent is a ValueField. A field that is open without the focus would therefore count as
// closed.
qx::ValueField* openField(OpenEditor& e)
{
    auto* typing = dynamic_cast<juce::TextEditor*>(e.focused());
    return typing == nullptr ? nullptr : dynamic_cast<qx::ValueField*>(typing->getParentComponent());
}
} // namespace

TEST(KnobMenu, ItsItemsSetTheDefaultOrTheTypedValueAsOneGesture)
{
    struct Case
    {
        const char* id;
        float from;        // plain value before the right-click
        const char* typed; // null: the menu's default item
        float expected;    // plain value afterwards
        bool bypassed;     // the knob's band is switched off (the click reaches the panel, not the knob)
    };
    // Typed rows mix decimal commas, units and letter case. For example "2,5k" on highcut is 2.5
    // times 1000, so 2500 is expected, and "120hz" gives the same 120 as "120 Hz".
    const Case cases[] = {
        { "size", 120, nullptr, 100, false },   { "highcut", 5000, nullptr, 20000, false },
        { "lowcut", 30, "120 Hz", 120, false }, { "highcut", 20000, "5000", 5000, false },
        { "lowcut", 30, "120hz", 120, true },   { "highcut", 20000, "12 kHz", 12000, false },
        { "height", 1.8f, "2,5", 2.5f, false }, { "early", 0, "-3 dB", -3, false },
        { "mix", 100, "40 %", 40, false },      { "out", 0, "-1,5dB", -1.5f, false },
        { "lowcut", 200, nullptr, 30, true },   { "highcut", 20000, "2,5k", 2500, true },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(std::string(k.id) + " <- " + (k.typed ? k.typed : "default"));
        OpenEditor e;
        KeptMenus kept;
        setPlain(e.proc, k.id, k.from);
        // Only the two cuts have a use for this: the rows with bypassed set are all cuts, and the
        // check at the end skips every other knob, for which the "hcbyp" fallback means nothing.
        const char* link = juce::String(k.id) == "lowcut" ? "lcbyp" : "hcbyp";
        if (k.bypassed)
            setPlain(e.proc, link, 1);
        StandInWindow::settle();
        auto& knob = *e.control(k.id).knob;

        // Logging starts after the setup above, so the gestures counted below come from the menu
        // alone.
        GestureLog log(e.proc);
        rightClick(e, knob);
        ASSERT_EQ(kept.menus.size(), 1u);
        if (k.typed == nullptr)
            ASSERT_TRUE(kept.choose("Default Value"));
        else
        {
            ASSERT_TRUE(kept.choose("Type a Value"));
            auto* field = openField(e);
            ASSERT_NE(field, nullptr);
            typeOver(e, k.typed);
            e.window->press(Key::returnKey);
            EXPECT_EQ(openField(e), nullptr); // taken: the field is closed
            EXPECT_EQ(e.focused(), &knob);    // and the keys are back on the knob
        }
        EXPECT_NEAR(plainValue(e.proc, k.id), k.expected, 1e-3f);
        // Setting a value that is already there should make no gesture. Every row here changes its
        // value, for example 120 to 100, so each expects exactly one begin and one end.
        const size_t gestures = juce::approximatelyEqual(k.from, k.expected) ? 0u : 1u;
        EXPECT_EQ(log.begins.size(), gestures);
        EXPECT_EQ(log.ends.size(), gestures);
        if (juce::String(k.id).endsWith("cut"))
        {
            EXPECT_EQ(plainValue(e.proc, link), k.bypassed ? 1.0f : 0.0f); // the band stays as it was
        }
    }
}

TEST(KnobMenu, TextTheFieldCannotReadIsRefusedWhereItIsTyped)
{
    struct Case
    {
        const char *id, *typed, *reason;
    };
    // Two kinds of refusal: text that is no number in the knob's unit names the unit, while a
    // readable number outside the range names the limits. "20,000" is of the second kind: the
    // comma is a decimal sign, so it reads as 20 Hz, below 2000.
    const Case cases[] = {
        { "size", "abc", "Type a number in %" },       { "size", "12,5,0", "Type a number in %" },
        { "lowcut", "3 dB", "Type a number in Hz" },   { "height", "1.2.3", "Type a number in m" },
        { "lowcut", "1000", "From 20 to 600 Hz" },     { "highcut", "20,000", "From 2000 to 20000 Hz" },
        { "early", "-30 dB", "From -24.0 to 6.0 dB" }, { "mix", "", "Type a number in %" },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(std::string(k.id) + " <- '" + k.typed + "'");
        OpenEditor e;
        KeptMenus kept;
        auto& knob = *e.control(k.id).knob;
        const float before = plainValue(e.proc, k.id);
        GestureLog log(e.proc);
        rightClick(e, knob);
        ASSERT_TRUE(kept.choose("Type a Value"));
        ASSERT_NE(openField(e), nullptr);
        typeOver(e, k.typed);
        e.window->press(Key::returnKey);

        auto* field = openField(e);
        ASSERT_NE(field, nullptr); // still open, with the text as typed and the reason above it
        EXPECT_EQ(field->getCurrentTextEditor()->getText(), k.typed);
        EXPECT_EQ(field->shownRefusal(), k.reason);
        EXPECT_EQ(plainValue(e.proc, k.id), before);
        // Refused text must not even begin a gesture, since a host could record one although the
        // value stays the same.
        EXPECT_TRUE(log.events.empty());

        // Typing again takes the reason away; Escape leaves the value as it was.
        e.window->press(Key('1', {}, '1'));
        EXPECT_EQ(field->shownRefusal(), "");
        e.window->press(Key::escapeKey);
        EXPECT_EQ(openField(e), nullptr);
        EXPECT_EQ(plainValue(e.proc, k.id), before);
        EXPECT_TRUE(log.events.empty());
    }
}

TEST(KnobMenu, ARightClickByItselfChangesNothing)
{
    OpenEditor e;
    KeptMenus kept;
    setPlain(e.proc, "hcbyp", 1); // one band off: its knob leaves the click to the panel
    StandInWindow::settle();
    // Taken after the band is switched off, so that the comparison at the end covers only what the
    // clicks do.
    const auto before = e.proc.rawValues();
    GestureLog log(e.proc);
    int knobs = 0;
    for (auto* c : e.panel().controls)
    {
        if (c->knob == nullptr)
            continue;
        SCOPED_TRACE(c->paramID);
        ++knobs;
        const auto centre = c->knob->getLocalBounds().getCentre().toFloat();
        // The pointer travels up by 60 and right by 20 with the button held, a movement that would
        // show up as a changed value if the right button could turn the knob.
        rightClick(e, *c->knob, { centre + juce::Point<float>(0, -30), centre + juce::Point<float>(20, -60) });
        // The menus add up over the loop, so the third knob must bring the total to exactly 3: one
        // menu per click, with none from the drag.
        EXPECT_EQ((int)kept.menus.size(), knobs);
    }
    // Keeps the loop from passing without having tested anything, and has to be changed when the
    // panel gains or loses a knob.
    EXPECT_EQ(knobs, 10);
    EXPECT_TRUE(log.events.empty());
    EXPECT_EQ(e.proc.rawValues(), before);
    EXPECT_EQ(openField(e), nullptr);
}

TEST(KnobMenu, TabFromTheCutsFieldMovesOnFromItsKnobKeepingWhatWasTyped)
{
    for (const bool back : { false, true })
    {
        SCOPED_TRACE(back ? "Shift+Tab" : "Tab");
        OpenEditor e;
        KeptMenus kept;
        rightClick(e, *e.control("lowcut").knob);
        ASSERT_TRUE(kept.choose("Type a Value"));
        typeOver(e, "120");
        e.window->press(Key::tabKey, back ? juce::ModifierKeys::shiftModifier : juce::ModifierKeys());
        // Checked first because the title is read through this pointer on the next line.
        ASSERT_NE(e.focused(), nullptr);
        EXPECT_EQ(e.focused()->getTitle(), back ? "Crush" : "Low Cut (bypass)");
        EXPECT_EQ(openField(e), nullptr);
        // No Return was pressed, so leaving the field by Tab in either direction is what stores
        // the 120.
        EXPECT_EQ(plainValue(e.proc, "lowcut"), 120.0f);
    }
}

TEST(KnobMenu, TheKnobsFieldOpensTheMenuOnARightClickToo)
{
    OpenEditor e;
    KeptMenus kept;
    juce::Label* box = nullptr;
    // The slider's text box is a Label among its children; if there were several, the last one
    // would be used.
    for (auto* child : e.control("size").knob->getChildren())
        if (auto* label = dynamic_cast<juce::Label*>(child))
            box = label;
    ASSERT_NE(box, nullptr);
    GestureLog log(e.proc);
    rightClick(e, *box);
    EXPECT_EQ(kept.menus.size(), 1u);
    // The click has to end in the menu alone, without also starting the label's own text editing.
    EXPECT_FALSE(box->isBeingEdited());
    EXPECT_TRUE(log.events.empty());
}

TEST(TypedValue, ReadsCommaDecimalsAndUnits)
{
    struct Case
    {
        const char *text, *unit;
        std::optional<double> read;
    };
    // The result is in the field's unit, whatever unit was typed: "250 ms" in a seconds field is
    // 250 / 1000 = 0.25, and a bare number counts as already in that unit. The three escaped bytes
    // are the UTF-8 minus sign U+2212; its "2" is a separate literal because a hex escape would
    // otherwise swallow the digit.
    const Case cases[] = {
        { "2,5", "", 2.5 },
        { "2.5", "m", 2.5 },
        { " 120 Hz ", "Hz", 120.0 },
        { "120hz", "Hz", 120.0 },
        { "1.2 kHz", "Hz", 1200.0 },
        { "1,2k", "Hz", 1200.0 },
        { "-3 dB", "dB", -3.0 },
        { "40 %", "%", 40.0 },
        { "40%", "%", 40.0 },
        { "+6", "dB", 6.0 },
        { ".5", "m", 0.5 },
        { "5.", "m", 5.0 },
        { "250 ms", "s", 0.25 },
        { "0,3 s", "ms", 300.0 },
        { "30 cm", "m", 0.3 },
        { "\xe2\x88\x92"
          "2",
          "dB", -2.0 },
        { "abc", "Hz", {} },
        { "", "Hz", {} },
        { "-", "dB", {} },
        { "1.2.3", "", {} },
        { "2,5,0", "", {} },
        { "3 dB", "Hz", {} },
        { "1.2 kHz", "dB", {} },
        { "x120", "Hz", {} },
        { "12 Hz extra", "Hz", {} },
        { "1e3", "Hz", {} },
        { "%", "%", {} },
        { "2 5", "", {} },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(std::string("'") + k.text + "' in " + k.unit);
        const auto got = qx::readTyped(juce::String::fromUTF8(k.text), k.unit);
        // Stops here on a mismatch, so that a value in got means there is also one in k.read to
        // compare with.
        ASSERT_EQ(got.has_value(), k.read.has_value());
        if (got)
        {
            EXPECT_NEAR(*got, *k.read, 1e-9);
        }
    }
}
