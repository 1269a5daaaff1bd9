#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace qx
{
// A value screen readers read but cannot set, as text: a switch's state, a meter's level.
struct ReadOnlyText : juce::AccessibilityTextValueInterface
{
    explicit ReadOnlyText(std::function<juce::String()> textNow) : text(std::move(textNow)) {}
    bool isReadOnly() const override { return true; }
    juce::String getCurrentValueAsString() const override { return text(); }
    void setValueAsString(const juce::String&) override {}

    std::function<juce::String()> text;
};
} // namespace qx
