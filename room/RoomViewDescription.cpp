// The room view as screen readers meet it: one picture, described in words from the same values it draws.
#include "room/RoomView.h"

namespace
{
// Metres with one decimal, a whole number without it: "7", "3.5".
juce::String metres(float v)
{
    const auto text = juce::String(v, 1);
    return text.endsWith(".0") ? text.dropLastCharacters(2) : text;
}

juce::String place(juce::Point<float> p) { return metres(p.x) + ", " + metres(p.y) + " m"; }

class RoomViewAccessibility : public juce::AccessibilityHandler
{
public:
    explicit RoomViewAccessibility(RoomView& v) : juce::AccessibilityHandler(v, juce::AccessibilityRole::image), view(v)
    {
    }
    juce::String getTitle() const override { return "Room picture"; }
    // Asked afresh each time, so it always tells what the picture shows now.
    juce::String getDescription() const override { return view.description(view.proc.geo()); }
    juce::String getHelp() const override
    {
        return "Drag the source or a microphone to place it, with Shift to move it finely; drag the distance handle "
               "to move the microphones closer or farther.";
    }

private:
    RoomView& view;
};
} // namespace

juce::String RoomView::description(const Geo& g) const
{
    static const char* const sn[3] = { "Dead", "Natural", "Live" };
    auto text = juce::String(RoomProcessor::room(choice("room", 0, 4)).name) + ", " + sn[choice("surface", 0, 2)] +
                ", " + metres(g.width) + " by " + metres(g.depth) + " m. Source at " + place(source(g)) + ". ";
    auto distance = [&](int i) { return metres(micDistance(g, i)) + " m"; };
    if (g.micMode == 0)
        text << "Microphone L at " << place(mic(g, 0)) << ", " << distance(0) << " from it; R at " << place(mic(g, 1))
             << ", " << distance(1);
    else
        text << (g.micMode == 1 ? "XY pair at " : "Microphone at ") << place(mic(g, 0)) << ", " << distance(0)
             << " from it";
    return text + "; " + metres(g.micZ) + " m high.";
}

std::unique_ptr<juce::AccessibilityHandler> RoomView::createAccessibilityHandler()
{
    return std::make_unique<RoomViewAccessibility>(*this);
}
