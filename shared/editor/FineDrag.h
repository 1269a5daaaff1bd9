#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

namespace qx
{
// Where a drag has got to when every stretch of it made with Shift held counts a tenth as far, whatever the
// mouse's speed: fine adjustment that can start and stop mid-drag without a jump.
struct FineDrag
{
    juce::Point<float> at, last;

    void start(juce::Point<float> p) { at = last = p; }
    juce::Point<float> follow(const juce::MouseEvent& e)
    {
        at += (e.position - last) * (e.mods.isShiftDown() ? 0.1f : 1.0f);
        last = e.position;
        return at;
    }
};
} // namespace qx
