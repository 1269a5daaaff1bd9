#include "shared/look/FocusRing.h"
#include "shared/look/Palette.h"

namespace qx
{
namespace
{
constexpr float kGap = 3.0f;  // from the control's edge to the ring's line
constexpr float kBand = 3.5f; // width of the soft band under the line
constexpr float kLine = 1.5f;
constexpr float kMargin = kBand / 2 + 1; // from the ring's bounds to its line

struct Ring : juce::FocusOutline::OutlineWindowProperties
{
    bool round = false;

    juce::Rectangle<int> getOutlineBounds(juce::Component& c) override
    {
        auto inner = c.getLocalBounds().toFloat();
        round = false;
        if (auto* knob = dynamic_cast<juce::Slider*>(&c); knob != nullptr && knob->isRotary())
        {
            // The dial as the look draws it: the slider's area less 6 px, its arcs inside the smaller side.
            const auto area = c.getLookAndFeel().getSliderLayout(*knob).sliderBounds.toFloat().reduced(6.0f);
            const float d = std::max(0.0f, std::min(area.getWidth(), area.getHeight()));
            inner = juce::Rectangle<float>(d, d).withCentre(area.getCentre());
            round = true;
        }
        return c.localAreaToGlobal(inner.expanded(kGap + kMargin).getSmallestIntegerContainer());
    }

    void drawOutline(juce::Graphics& g, int width, int height) override
    {
        const auto line = juce::Rectangle<float>((float)width, (float)height).reduced(kMargin);
        juce::Path ring;
        if (round)
            ring.addEllipse(line);
        else
            ring.addRoundedRectangle(line, std::min(9.0f, line.getHeight() / 2));
        g.setColour(withAlpha(kCyan, 0x47));
        g.strokePath(ring, juce::PathStrokeType(kBand));
        g.setColour(juce::Colour(kCyan));
        g.strokePath(ring, juce::PathStrokeType(kLine));
    }
};
} // namespace

std::unique_ptr<juce::FocusOutline> focusRingFor(juce::Component&)
{
    return std::make_unique<juce::FocusOutline>(std::make_unique<Ring>());
}
} // namespace qx
