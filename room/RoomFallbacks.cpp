/*
 * Draws plain shapes whose proportions follow the rectangle r, so they grow and shrink with the
 * object they replace. Later shapes cover earlier ones, which makes the order of the calls part of
 * the drawing, and minimum line widths keep thin strokes visible when r is small. Dragging changes
 * only colours.
 */
#include "room/RoomFallbacks.h"

#include "shared/look/Palette.h"

#include <algorithm>

namespace
{
// A rectangle given in fractions of r.
juce::Rectangle<float> part(juce::Rectangle<float> r, float cx, float cy, float w, float h)
{
    // cx and cy place the centre, not the corner: with r starting at x = 10 and 100 wide, cx = 0.5
    // and w = 0.2 cover 50 to 70.
    return juce::Rectangle<float>(w * r.getWidth(), h * r.getHeight())
        .withCentre({ r.getX() + cx * r.getWidth(), r.getY() + cy * r.getHeight() });
}
} // namespace

void drawFallbackMic(juce::Graphics& g, juce::Point<float> floor, juce::Point<float> head, juce::Rectangle<float> r,
                     bool pencil, bool dragged)
{
    // Line thickness and body size follow the width of r alone; at w = 10 the stand would be 0.8
    // px thick and is held at 1.2.
    const float w = r.getWidth();
    g.setColour(juce::Colour(0xff8a8f99));
    g.drawLine({ floor, head }, std::max(0.08f * w, 1.2f));
    g.drawLine(floor.x - 0.4f * w, floor.y, floor.x + 0.4f * w, floor.y, std::max(0.06f * w, 1.0f));

    // Centred on the head and filled after the stand, so the body hides the stand's upper end.
    const auto body = (pencil ? juce::Rectangle<float>(0.22f * w, 0.9f * w)
                              : juce::Rectangle<float>(0.42f * w, 0.75f * w))
                          .withCentre(head);
    g.setColour(juce::Colour(dragged ? qx::kCyan : qx::kCream));
    g.fillRoundedRectangle(body, 0.45f * body.getWidth());
    g.setColour(qx::withAlpha(qx::kBg, 0x99));
    for (const float at : { 0.18f, 0.36f, 0.54f })
        g.fillRect(body.getCentreX() - 0.35f * body.getWidth(), body.getY() + at * body.getHeight(),
                   0.7f * body.getWidth(), 1.0f);
}

void drawFallbackSource(juce::Graphics& g, juce::Rectangle<float> r, bool drums, bool dragged)
{
    const auto line = dragged ? juce::Colour(qx::kCyan) : qx::withAlpha(qx::kCream, 0xcc);
    if (!drums)
    {
        g.setColour(juce::Colour(0xff23252b));
        g.fillRoundedRectangle(r, 3.0f);
        g.setColour(juce::Colour(0xff3b3e46));
        g.fillRoundedRectangle(r.reduced(0.12f * r.getWidth(), 0.12f * r.getHeight()), 2.0f);
        g.setColour(line);
        g.drawRoundedRectangle(r, 3.0f, 1.2f);
        return;
    }

    const float stroke = std::max(0.008f * r.getWidth(), 1.0f);
    const auto outline = line.withMultipliedAlpha(0.7f);
    struct Cymbal
    {
        float x, y;
    };
    // Each stand runs from its cymbal's centre to 3 % above the bottom of r, and the cymbal is
    // then painted over its top.
    for (const auto c : { Cymbal { 0.14f, 0.14f }, Cymbal { 0.5f, 0.06f }, Cymbal { 0.86f, 0.18f } })
    {
        g.setColour(outline);
        g.drawLine(r.getX() + c.x * r.getWidth(), r.getY() + c.y * r.getHeight(), r.getX() + c.x * r.getWidth(),
                   r.getBottom() - 0.03f * r.getHeight(), stroke);
        g.setColour(juce::Colour(0xd9c9a64a));
        g.fillEllipse(part(r, c.x, c.y, 0.26f, 0.06f));
    }
    struct Shell
    {
        float x, y, w, h;
    };
    for (const auto s : { Shell { 0.37f, 0.36f, 0.17f, 0.16f }, Shell { 0.63f, 0.36f, 0.17f, 0.16f },
                          Shell { 0.2f, 0.6f, 0.2f, 0.14f }, Shell { 0.82f, 0.64f, 0.2f, 0.32f } })
    {
        const auto shell = part(r, s.x, s.y, s.w, s.h);
        g.setColour(juce::Colour(0xff2e3344));
        g.fillRoundedRectangle(shell, 2.0f);
        g.setColour(outline);
        g.drawRoundedRectangle(shell, 2.0f, stroke);
    }
    // Comes after the shells because it overlaps the two upper ones: it spans 0.32 to 0.68 across
    // and starts at 0.40 down, while they reach down to 0.44.
    const auto bass = part(r, 0.5f, 0.68f, 0.36f, 0.56f);
    g.setColour(juce::Colour(0xff232734));
    g.fillEllipse(bass);
    g.setColour(outline);
    g.drawEllipse(bass, 1.5f * stroke);
}
