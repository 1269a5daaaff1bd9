/*
 * Gives buttons and selectors a space-key press and keeps mouse clicks from taking keyboard focus.
 * A button with a spokenValue callback gets an accessibility handler that offers that text as its
 * value; without one it keeps JUCE's own handler. The handler holds a reference to its button and
 * reads title, help and value from it when asked.
 */
#include "shared/editor/ButtonsAndSelectors.h"
#include "shared/editor/ReadOnlyText.h"

namespace qx
{
namespace
{
bool unmodified(const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    return !(mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown() || mods.isShiftDown());
}

class ValueButtonAccessibility : public juce::AccessibilityHandler
{
public:
    explicit ValueButtonAccessibility(PushButton& b)
        : juce::AccessibilityHandler(
              b, juce::AccessibilityRole::button,
              juce::AccessibilityActions().addAction(juce::AccessibilityActionType::press, [&b] { b.triggerClick(); }),
              { std::make_unique<ReadOnlyText>([&b] { return b.spokenValue(); }) }),
          button(b)
    {
    }
    juce::String getTitle() const override
    {
        const auto title = juce::AccessibilityHandler::getTitle();
        return title.isNotEmpty() ? title : button.getButtonText();
    }
    juce::String getHelp() const override { return button.getTooltip(); }

private:
    PushButton& button;
};
} // namespace

PushButton::PushButton(const juce::String& name) : juce::TextButton(name)
{
    setMouseClickGrabsKeyboardFocus(false);
    setHasFocusOutline(true);
}

bool PushButton::keyPressed(const juce::KeyPress& key)
{
    // A disabled button, or space with a modifier held, leaves the key to the base class.
    if (isEnabled() && unmodified(key) && key.getKeyCode() == juce::KeyPress::spaceKey)
    {
        triggerClick();
        return true;
    }
    return juce::TextButton::keyPressed(key);
}

std::unique_ptr<juce::AccessibilityHandler> PushButton::createAccessibilityHandler()
{
    // The callback is tested when the handler is created, so it has to be set before then.
    if (spokenValue)
        return std::make_unique<ValueButtonAccessibility>(*this);
    return juce::TextButton::createAccessibilityHandler();
}

Selector::Selector()
{
    setMouseClickGrabsKeyboardFocus(false);
    setHasFocusOutline(true);
}

bool Selector::keyPressed(const juce::KeyPress& key)
{
    // Space is handed on as Return, so both keys share the combo box's own way of opening the
    // list.
    if (unmodified(key) && key.getKeyCode() == juce::KeyPress::spaceKey)
        return juce::ComboBox::keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    return juce::ComboBox::keyPressed(key);
}
} // namespace qx
