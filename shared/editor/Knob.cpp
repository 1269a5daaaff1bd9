/*
 * Turns keys, drags, typed text, menu choices and screen reader requests into slider values. Keys,
 * the menu's reset and screen readers set the value inside a ScopedDragNotification, so a
 * listening attachment sees a complete gesture, while mouse drags are left to juce::Slider, which
 * gets positions already slowed by FineDrag. Typed text goes through readValue, and refusal
 * repeats its tests to word the reason. The text box is a child label that the slider can rebuild,
 * so childrenChanged hooks it up again whenever the children change.
 */
#include "shared/editor/Knob.h"
#include "shared/editor/ContextMenu.h"
#include "shared/editor/TypedValue.h"
#include "shared/editor/ValueField.h"

namespace qx
{
namespace
{
// One arrow press as a proportion of the travel: the parameter's own step where the travel holds at most 200
// of them (sizes, percentages, a height in 5 cm), else 1 % (levels in 0.1 dB, frequencies in hertz).
double arrowStep(const juce::NormalisableRange<double>& range)
{
    // A range of 0 to 100 in steps of 0.5 has 200 steps and gives 1/200; -60 to 12 in steps of 0.1
    // has 720 and gives 0.01, as does a range without an interval.
    const double steps = range.interval > 0 ? (range.end - range.start) / range.interval : 0;
    return steps > 0 && steps <= 200 ? 1 / steps : 0.01;
}

class KnobAccessibility : public juce::AccessibilityHandler
{
public:
    explicit KnobAccessibility(Knob& k)
        : juce::AccessibilityHandler(k, juce::AccessibilityRole::slider, {}, { std::make_unique<Value>(k) }), knob(k)
    {
    }
    juce::String getHelp() const override { return knob.getTooltip(); }

private:
    struct Value : juce::AccessibilityValueInterface
    {
        explicit Value(Knob& k) : knob(k) {}
        bool isReadOnly() const override { return false; }
        double getCurrentValue() const override { return knob.getValue(); }
        juce::String getCurrentValueAsString() const override { return knob.spokenValue(); }
        void setValue(double v) override
        {
            // Without the drag notification the value would change with no gesture around it.
            juce::Slider::ScopedDragNotification gesture(knob);
            knob.setValue(v, juce::sendNotificationSync);
        }
        void setValueAsString(const juce::String& text) override { setValue(knob.getValueFromText(text)); }
        AccessibleValueRange getRange() const override
        {
            const auto range = knob.getNormalisableRange();
            return { { range.start, range.end }, range.interval };
        }
        Knob& knob;
    };
    Knob& knob;
};
} // namespace

Knob::Knob(SliderStyle style, TextEntryBoxPosition box) : juce::Slider(style, box)
{
    // Absolute drags only: Ctrl would otherwise swap to a speed-dependent mode.
    setVelocityModeParameters(1.0, 1, 0.0, false);
    setWantsKeyboardFocus(true);
    // Focus comes by Tab or by an explicit grab, not by a click.
    setMouseClickGrabsKeyboardFocus(false);
    setHasFocusOutline(true);
}

Knob::~Knob()
{
    // The Slider base deletes the label after this part of the object is gone, so the label must
    // not keep a pointer to it.
    if (auto* f = field())
        f->removeListener(this);
}

juce::String Knob::spokenValue() { return withUnitText(getValue()); }

juce::String Knob::withUnitText(double value)
{
    const auto text = getTextFromValue(value);
    return unit.isEmpty() ? text : text + " " + unit;
}

std::optional<double> Knob::valueForKey(const juce::KeyPress& key) const
{
    const auto range = getNormalisableRange();
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::homeKey)
        return range.start;
    if (code == juce::KeyPress::endKey)
        return range.end;
    if (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey)
        return getDoubleClickReturnValue();

    double move;
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
        move = arrowStep(range);
    else if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey)
        move = -arrowStep(range);
    else if (code == juce::KeyPress::pageUpKey)
        move = 0.1;
    else if (code == juce::KeyPress::pageDownKey)
        move = -0.1;
    else
        return std::nullopt;
    if (key.getModifiers().isShiftDown())
        move /= 10;

    const double from = getValue();
    // The move is made along the travel, so a skewed range still steps evenly on the dial. On 0 to
    // 10 in steps of 1, Shift+Up from 5 asks for 5.1, snaps back to 5 and so becomes 6 below; from
    // 10 the clamp keeps it at 10.
    double to = range.snapToLegalValue(range.convertFrom0to1(std::clamp(range.convertTo0to1(from) + move, 0.0, 1.0)));
    // A move finer than the parameter's step still moves it by one step.
    if (juce::exactlyEqual(to, from) && range.interval > 0)
        to = std::clamp(from + (move > 0 ? range.interval : -range.interval), range.start, range.end);
    return to;
}

bool Knob::keyPressed(const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Left unhandled, so shortcuts can travel on to the parents.
    if (mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown())
        return false;
    if (key.getKeyCode() == juce::KeyPress::tabKey)
    {
        // From the open field Tab moves on from the knob, in the editor's order, keeping what was typed.
        const auto* f = field();
        if (f == nullptr || !f->isBeingEdited())
            return false;
        moveKeyboardFocusToSibling(!mods.isShiftDown());
        return true;
    }
    if (key.getKeyCode() == juce::KeyPress::returnKey)
    {
        if (getTextBoxPosition() == NoTextBox || !isTextBoxEditable())
            return false;
        showTextBox();
        return true;
    }
    const auto to = valueForKey(key);
    if (!to)
        return false;
    // At an end of the range the key is still used up, but no empty gesture is sent.
    if (!juce::exactlyEqual(*to, getValue()))
    {
        ScopedDragNotification gesture(*this);
        setValue(*to, juce::sendNotificationSync);
    }
    return true;
}

void Knob::mouseDown(const juce::MouseEvent& e)
{
    // Kept for the whole press, since drag and release must be withheld from a slider that never
    // saw the press begin.
    menuClick = e.mods.isPopupMenu();
    if (menuClick)
    {
        showMenu();
        return;
    }
    drag.start(e.position);
    juce::Slider::mouseDown(e);
}

void Knob::mouseDrag(const juce::MouseEvent& e)
{
    // The slider gets a reckoned position: a drag from 100 to 120, then on to 150 with Shift held,
    // reads as 123, and letting go of Shift carries on from there.
    if (!menuClick)
        juce::Slider::mouseDrag(e.withNewPosition(drag.follow(e)));
}

void Knob::mouseUp(const juce::MouseEvent& e)
{
    if (!menuClick)
        juce::Slider::mouseUp(e);
}

void Knob::mouseDoubleClick(const juce::MouseEvent& e)
{
    // A right double-click would otherwise reset the knob.
    if (!e.mods.isPopupMenu())
        juce::Slider::mouseDoubleClick(e);
}

std::optional<double> Knob::readValue(const juce::String& text)
{
    const auto number = readTyped(text, unit);
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    // The range as the knob shows it, since the parameter's own conversion would clamp what lies outside.
    const auto range = getNormalisableRange();
    // The ends are compared as shown: where 0 to 1 reads as 0 to 100, a typed 150 is refused and a
    // typed 50 goes on to the conversion. If either end's text gives no number, this test is
    // skipped and only the clamp below applies.
    const auto low = readTyped(getTextFromValue(range.start), unit),
               high = readTyped(getTextFromValue(range.end), unit);
    if (low && high)
    {
        // The shown ends may be rounded, so a billionth of the span is let through, 1e-7 for 0 to
        // 100. Taking min and max allows for a display that runs downwards.
        const double slack = std::abs(*high - *low) * 1e-9;
        if (*number < std::min(*low, *high) - slack || *number > std::max(*low, *high) + slack)
            return std::nullopt;
    }
    const double value = plainFromText ? plainFromText(juce::String(*number, 9)) : *number;
    if (!std::isfinite(value))
        return std::nullopt;
    return std::clamp(value, range.start, range.end);
}

juce::String Knob::refusal(const juce::String& text)
{
    if (readValue(text))
        return {};
    if (!readTyped(text, unit))
        return unit.isEmpty() ? "Type a number" : "Type a number in " + unit;
    const auto range = getNormalisableRange();
    return "From " + getTextFromValue(range.start) + " to " + withUnitText(range.end);
}

juce::PopupMenu Knob::menu()
{
    const bool on = isEnabled();
    juce::PopupMenu m;
    juce::PopupMenu::Item reset("Default Value (" + withUnitText(getDoubleClickReturnValue()) + ")");
    // The menu can outlast the knob, so the action holds a SafePointer and does nothing once that
    // is null.
    reset.setEnabled(on).setAction([safe = SafePointer<Knob>(this)] {
        if (safe != nullptr)
            safe->resetToDefault();
    });
    m.addItem(reset);
    juce::PopupMenu::Item type("Type a Value...");
    type.setEnabled(on).setAction([safe = SafePointer<Knob>(this)] {
        if (safe != nullptr)
            safe->typeValue();
    });
    m.addItem(type);
    return m;
}

void Knob::showMenu() { ContextMenu::show(menu(), *this); }

void Knob::resetToDefault()
{
    const double to = getDoubleClickReturnValue();
    if (juce::exactlyEqual(to, getValue()))
        return;
    ScopedDragNotification gesture(*this);
    setValue(to, juce::sendNotificationSync);
}

void Knob::typeValue()
{
    // A knob with neither an editable text box nor an openField does nothing here.
    if (getTextBoxPosition() != NoTextBox && isTextBoxEditable())
        showTextBox();
    else if (openField)
        openField();
}

juce::Label* Knob::field() const
{
    // The slider's text box is its Label child; with NoTextBox there is none, so callers test for
    // null.
    for (auto* child : getChildren())
        if (auto* label = dynamic_cast<juce::Label*>(child))
            return label;
    return nullptr;
}

void Knob::setTooltip(const juce::String& text)
{
    juce::Slider::setTooltip(text);
    if (auto* f = field())
        f->setTooltip(text);
}

void Knob::childrenChanged()
{
    juce::Slider::childrenChanged();
    if (auto* f = field())
    {
        // This runs on any change of children; a listener already on the list is not added twice.
        f->addListener(this);
        if (auto* typed = dynamic_cast<ValueField*>(f))
        {
            typed->refusal = [this](const juce::String& text) { return refusal(text); };
            typed->onMenu = [this] { showMenu(); };
        }
    }
}

void Knob::editorShown(juce::Label* label, juce::TextEditor&)
{
    // The field is no stop of its own: when it closes, the keys go back to the knob.
    label->setWantsKeyboardFocus(false);
}

std::unique_ptr<juce::AccessibilityHandler> Knob::createAccessibilityHandler()
{
    return std::make_unique<KnobAccessibility>(*this);
}
} // namespace qx
