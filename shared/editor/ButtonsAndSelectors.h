#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace qx
{
// A text button for the keyboard too: space presses it as Return does. A click never gives it the keys. Where
// it stands for a value (a switch whose face shows something else, a two-state choice), screen readers hear
// that value.
class PushButton : public juce::TextButton
{
public:
    explicit PushButton(const juce::String& name = {});

    std::function<juce::String()> spokenValue;

    bool keyPressed(const juce::KeyPress&) override;

private:
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
};

// A selector for the keyboard too: arrows step through its choices, Return or space opens its list. A click
// never gives it the keys.
class Selector : public juce::ComboBox
{
public:
    Selector();
    bool keyPressed(const juce::KeyPress&) override;
};
} // namespace qx
