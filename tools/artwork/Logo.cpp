/*
 * Paints the logo in layers on a transparent square, later ones covering earlier ones: disc, rim,
 * room lines, rings, then the two words.
 */
#include "tools/artwork/Logo.h"

#include "shared/look/Palette.h"

namespace artwork
{
juce::Image renderLogo()
{
    const float s = 360.0f;
    juce::Image image(juce::Image::ARGB, 360, 360, true);
    juce::Graphics g(image);
    const juce::Colour cyan(qx::kCyan), cream(qx::kCream), panel(qx::kPanel);
    g.setColour(panel);
    g.fillEllipse(12, 12, s - 24, s - 24);
    juce::ColourGradient rim(cyan, 0, 0, juce::Colour(0xffb45cff), s, s, false);
    g.setGradientFill(rim);
    // The 6 wide stroke is centred on radius 166, so it spans 163 to 169 and covers the disc's
    // edge at 168.
    g.drawEllipse(14, 14, s - 28, s - 28, 6);
    // A room in perspective: floor and two walls meeting in the far corner.
    juce::Path room;
    room.startNewSubPath(80, 250);
    room.lineTo(180, 205);
    room.lineTo(280, 250);
    // A new sub-path, so the upright edge isn't joined to the floor line's end.
    room.startNewSubPath(180, 205);
    room.lineTo(180, 95);
    g.setColour(cyan.withAlpha(0.55f));
    g.strokePath(room, juce::PathStrokeType(4, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    // The rings share the centre (180, 232); their alpha falls from 0.38 to 0.26 and 0.14.
    for (int i = 1; i <= 3; ++i)
    {
        g.setColour(cyan.withAlpha(0.5f - 0.12f * i));
        g.drawEllipse(180 - 26.0f * i, 232 - 9.0f * i, 52.0f * i, 18.0f * i, 2.5f);
    }
    g.setColour(cream);
    g.setFont(juce::Font(juce::FontOptions(96.0f, juce::Font::bold)));
    g.drawText("QX", juce::Rectangle<float>(0, 110, s, 100), juce::Justification::centred);
    g.setColour(cyan);
    g.setFont(juce::Font(juce::FontOptions(30.0f, juce::Font::bold)));
    g.drawText("ROOM", juce::Rectangle<float>(0, 262, s, 40), juce::Justification::centred);
    return image;
}
} // namespace artwork
