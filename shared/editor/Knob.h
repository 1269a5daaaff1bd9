#pragma once
#include "shared/editor/FineDrag.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace qx
{
// A panel knob that the keyboard drives as well as the mouse. Arrows step it, Shift+arrows a tenth as far,
// Page Up/Down by a tenth of its travel, Home/End to its ends, Delete/Backspace to its default: each press one
// complete gesture. Return opens its text field, which gives the keys back to the knob when it closes; Tab
// from the field moves on as from the knob. A
// Shift+drag turns it at a tenth of the speed, whatever the mouse's speed; Ctrl/Cmd+click resets it, as a
// double-click does. A right-click opens its menu: back to the default value, or type a value (into its own
// field, or where `openField` puts one for a knob without).
class Knob : public juce::Slider, private juce::Label::Listener
{
public:
    Knob(SliderStyle, TextEntryBoxPosition);
    ~Knob() override;

    // The value a key moves the knob to from where it stands; none for a key that is not the knob's.
    std::optional<double> valueForKey(const juce::KeyPress&) const;
    // The value as a screen reader says it, with its unit ("30 Hz"); the field shows the number alone.
    juce::String spokenValue();
    juce::String withUnitText(double value);
    juce::String unit;

    // Typed text as a value of the knob's (what the parameter makes of the number read), or none when it cannot
    // be read or lies outside the knob's range; `refusal` says why, empty for text it takes.
    std::optional<double> readValue(const juce::String& text);
    juce::String refusal(const juce::String& text);
    // The parameter's own conversion of a plain number's text; the knob's range when none is set.
    std::function<double(const juce::String&)> plainFromText;

    juce::PopupMenu menu();
    void showMenu();
    // Back to the default as one gesture; nothing when it is there already.
    void resetToDefault();
    // Opens a field to type the value into.
    void typeValue();
    std::function<void()> openField;

    bool keyPressed(const juce::KeyPress&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void mouseDoubleClick(const juce::MouseEvent&) override;
    void setTooltip(const juce::String&) override;
    void childrenChanged() override;

private:
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    void labelTextChanged(juce::Label*) override {}
    void editorShown(juce::Label*, juce::TextEditor&) override;
    juce::Label* field() const;

    FineDrag drag;
    bool menuClick = false; // the press under way opened the menu: the slider does not see it
};
} // namespace qx
