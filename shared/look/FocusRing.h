#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace qx
{
// The family's focus ring: a fine cyan line over a soft cyan band, a circle round a rotary knob's dial and a
// rounded frame round anything else. The library shows it round the control that holds the keys; no click
// gives a control the keys, so a ring always means the keyboard.
std::unique_ptr<juce::FocusOutline> focusRingFor(juce::Component&);

// The library's own look with the family's focus ring, for the editor shell, whose bar the library draws.
struct LibraryLookWithRing : juce::LookAndFeel_V4
{
    std::unique_ptr<juce::FocusOutline> createFocusOutlineForComponent(juce::Component& c) override
    {
        return focusRingFor(c);
    }
};
} // namespace qx
