#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace qx
{
// The main meter as screen readers meet it: one read-only value, the meter's readout ("-12.0 dB"). It lies
// over the meter, paints nothing and takes no clicks.
class MeterElement : public juce::Component
{
public:
    explicit MeterElement(std::function<juce::String()> readoutText);
    std::function<juce::String()> readout;

private:
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
};
} // namespace qx
