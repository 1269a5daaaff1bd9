/*
 * Gives the main meter a presence for screen readers without drawing anything.
 */
#include "shared/editor/MeterElement.h"
#include "shared/editor/ReadOnlyText.h"

namespace qx
{
MeterElement::MeterElement(std::function<juce::String()> readoutText) : readout(std::move(readoutText))
{
    setInterceptsMouseClicks(false, false);
}

std::unique_ptr<juce::AccessibilityHandler> MeterElement::createAccessibilityHandler()
{
    // The readout is called at each query, so the text is current and a replaced readout takes
    // effect.
    return std::make_unique<juce::AccessibilityHandler>(
        *this, juce::AccessibilityRole::progressBar, juce::AccessibilityActions(),
        juce::AccessibilityHandler::Interfaces { std::make_unique<ReadOnlyText>([this] { return readout(); }) });
}
} // namespace qx
