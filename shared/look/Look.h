#pragma once
#include "shared/look/Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qx
{
// The parameter panel's look: colour scheme, typeface, buttons (standard, flat and power variants), selectors,
// knobs and the focus ring.
class Look : public juce::LookAndFeel_V4
{
public:
    // Call on the message thread: it also changes the default typeface outside this look.
    Look();
    ~Look() override;

    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour& background, bool highlighted,
                              bool down) override;
    void drawButtonText(juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
    void drawComboBox(juce::Graphics&, int width, int height, bool down, int buttonX, int buttonY, int buttonW,
                      int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont(juce::ComboBox&) override;
    void positionComboBoxText(juce::ComboBox&, juce::Label&) override;
    void drawRotarySlider(juce::Graphics&, int x, int y, int width, int height, float position, float startAngle,
                          float endAngle, juce::Slider&) override;
    // A slider's text box that refuses what it cannot read (qx::ValueField).
    juce::Label* createSliderTextBox(juce::Slider&) override;
    std::unique_ptr<juce::FocusOutline> createFocusOutlineForComponent(juce::Component&) override;
};
} // namespace qx
