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
// double-click does.
class Knob : public juce::Slider, private juce::Label::Listener
{
public:
    Knob(SliderStyle, TextEntryBoxPosition);
    ~Knob() override;

    // The value a key moves the knob to from where it stands; none for a key that is not the knob's.
    std::optional<double> valueForKey(const juce::KeyPress&) const;
    // The value as a screen reader says it, with its unit ("30 Hz"); the field shows the number alone.
    juce::String spokenValue();
    juce::String unit;

    bool keyPressed(const juce::KeyPress&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void setTooltip(const juce::String&) override;
    void childrenChanged() override;

private:
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    void labelTextChanged(juce::Label*) override {}
    void editorShown(juce::Label*, juce::TextEditor&) override;
    juce::Label* field() const;

    FineDrag drag;
};
} // namespace qx
