/*
 * Paints the panel's buttons, selectors and rotary knobs with vector shapes sized from the
 * component, so no images are involved. The constructor registers default colours, and the draw
 * methods mostly read them back through findColour, which lets a single component override its
 * own. Two component properties, qxFlat and qxPower, pick button variants. Sizes are floored or
 * capped because the library may ask for a paint while a component is still tiny or empty. Slider
 * text boxes and focus outlines are handed to the library as objects from the neighbouring
 * sources.
 */
#include "shared/look/Look.h"
#include "shared/editor/ValueField.h"
#include "shared/look/FocusRing.h"
#include "shared/look/Typeface.h"

namespace qx
{
namespace
{
juce::Colour colour(uint32_t argb) { return juce::Colour(argb); }
bool enabled(const juce::Component& c) { return c.isEnabled(); }

juce::Colour scaledAlpha(juce::Colour c, float factor)
{
    return c.withAlpha((uint8_t)std::min(255, juce::roundToInt(c.getAlpha() * factor)));
}

// Insets can exceed a very small component: a width of 1 less 1.5 would be -0.5, and becomes 0
// here.
juce::Rectangle<float> nonNegative(float x, float y, float w, float h)
{
    return { x, y, std::max(0.0f, w), std::max(0.0f, h) };
}
} // namespace

Look::Look()
{
    // Asserts the message thread, so a Look has to be constructed there.
    useEmbeddedTypeface();
    setColour(juce::Slider::textBoxTextColourId, colour(kCream));
    setColour(juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    setColour(juce::Label::textColourId, colour(kCream));
    setColour(juce::ComboBox::backgroundColourId, colour(kPanel));
    setColour(juce::ComboBox::textColourId, colour(kCream));
    // Standard buttons use this outline too: drawButtonBackground looks it up under the selector's
    // id.
    setColour(juce::ComboBox::outlineColourId, withAlpha(kCyan, 0x80));
    setColour(juce::ComboBox::arrowColourId, colour(kCyan));
    setColour(juce::PopupMenu::backgroundColourId, colour(kPanel));
    setColour(juce::PopupMenu::textColourId, colour(kCream));
    setColour(juce::PopupMenu::highlightedBackgroundColourId, withAlpha(kCyan, 0x4C));
    setColour(juce::TextButton::buttonColourId, colour(kPanel));
    setColour(juce::TextButton::buttonOnColourId, colour(kCyan));
    setColour(juce::TextButton::textColourOffId, colour(kCream));
    setColour(juce::TextButton::textColourOnId, colour(kBg));
    setColour(juce::ComboBox::buttonColourId, colour(kPanel));
}

Look::~Look() = default;

// The background colour arrives already chosen by the library for the button's on or off state;
// this method adds only shading, shadow and outline. A disabled button keeps its shape, with the
// fill at half alpha.
void Look::drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& background,
                                bool highlighted, bool down)
{
    const auto W = (float)button.getWidth(), H = (float)button.getHeight();
    const bool on = button.getToggleState();
    const float alphaFactor = enabled(button) ? 1.0f : 0.5f;

    // The presence of the property decides, not its value: setting it to false still gives the
    // flat variant.
    if (button.getProperties().contains("qxFlat"))
    {
        // The 0.75 px inset keeps the whole 0.7 px outline inside the bounds, where it would
        // otherwise be clipped.
        const auto r = nonNegative(0.75f, 0.75f, W - 1.5f, H - 1.5f);
        auto fill = scaledAlpha(background, alphaFactor);
        // Pressed is tested first because a pressed button is normally hovered as well.
        if (down)
            fill = fill.brighter(0.12f);
        else if (highlighted)
            fill = fill.brighter(0.06f);
        g.setColour(fill);
        g.fillRoundedRectangle(r, 6.0f);
        g.setColour(on ? withAlpha(0xffffffff, 0x59) : withAlpha(kCream, 0x52));
        g.drawRoundedRectangle(r, 6.0f, 0.7f);
        return;
    }

    // Two pixels less in height leave room for the shadow. At 24 px the face runs from 0.5 to 22.5
    // and the shadow from 1.5 to 23.5.
    const auto r = nonNegative(0.5f, 0.5f, W - 1.0f, H - 2.0f);
    // The radius stops at half the height, so a very low button becomes a capsule instead of
    // having overlapping corners.
    const float cr = std::min(r.getHeight() / 2.0f, 6.0f);
    auto base = scaledAlpha(background, alphaFactor);
    if (highlighted && !down)
        base = base.brighter(0.08f);

    if (!down)
    {
        g.setColour(juce::Colours::black.withAlpha((uint8_t)0x61));
        g.fillRoundedRectangle({ 0.5f, 1.5f, r.getWidth(), r.getHeight() }, cr);
    }
    // A pressed face sits half a pixel lower and has no shadow, which reads as pushed in.
    const auto face = r.withY(down ? 1.0f : 0.5f);
    auto light = base.brighter(on ? 0.14f : 0.13f), dark = base.darker(on ? 0.14f : 0.2f);
    // Swapping the ends puts the dark shade at the top, so the light seems to fall into the
    // button.
    if (down)
        std::swap(light, dark);
    g.setGradientFill(juce::ColourGradient(light, 0, face.getY(), dark, 0, face.getBottom(), false));
    g.fillRoundedRectangle(face, cr);

    if (!down)
    {
        // The clip leaves just the top few pixels (6 for a full corner radius), so the complete
        // inner frame drawn below shows as a highlight along the upper edge. The saved state must
        // end with this block, or the clip would also cut the outline that follows.
        juce::Graphics::ScopedSaveState save(g);
        g.reduceClipRegion(0, 0, juce::roundToInt(face.getWidth()), juce::roundToInt(std::max(2.0f, cr)));
        g.setColour(juce::Colours::white.withAlpha((uint8_t)(on ? 0x38 : 0x12)));
        g.drawRoundedRectangle({ 1.1f, face.getY() + 0.6f, face.getWidth() - 1.2f, face.getHeight() - 1.2f }, cr, 1.0f);
    }
    auto outline = button.findColour(juce::ComboBox::outlineColourId);
    // A lit button has no outline; zero alpha makes the stroke below invisible.
    if (on)
        outline = outline.withAlpha((uint8_t)0);
    g.setColour(outline);
    g.drawRoundedRectangle(face, cr, 1.0f);
}

// Buttons with the qxPower property get a drawn power symbol at the left and their text centred in
// the rest; others go to the library.
void Look::drawButtonText(juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down)
{
    if (!button.getProperties().contains("qxPower"))
    {
        LookAndFeel_V4::drawButtonText(g, button, highlighted, down);
        return;
    }
    const auto W = (float)button.getWidth(), H = (float)button.getHeight();
    const bool on = button.getToggleState();
    // At 24 px high, d is 13 and p is 6.5, so the symbol spans 9 to 22 px across and the text area
    // starts at 25.
    const float d = std::min(H - 10.0f, 13.0f), p = d / 2.0f;
    const juce::Point<float> centre(9.0f + p, H / 2.0f + 0.5f);
    g.setColour(on ? juce::Colours::white : colour(kCyan));
    juce::Path ring;
    // Angles run clockwise from the top. Starting at 0.62 and stopping 0.62 short of a full turn
    // leaves a gap of about 71 degrees for the bar.
    ring.addCentredArc(centre.x, centre.y, p, p, 0.0f, 0.62f, juce::MathConstants<float>::twoPi - 0.62f, true);
    const juce::PathStrokeType stroke(1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    g.strokePath(ring, stroke);
    juce::Path bar;
    bar.startNewSubPath(centre.x, centre.y - p - 1.5f);
    bar.lineTo(centre.x, centre.y - 0.5f);
    g.strokePath(bar, stroke);

    g.setColour(button.findColour(on ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId));
    g.setFont(getTextButtonFont(button, button.getHeight()));
    g.drawText(button.getButtonText(),
               juce::Rectangle<float>(d + 12.0f, 0.0f, std::max(0.0f, std::max(0.0f, W - (d + 12.0f)) - 5.0f), H),
               juce::Justification::centred, true);
}

// The library's button rectangle and pressed flag are ignored; the arrow is placed from the right
// edge, between W - 19 and W - 11. positionComboBoxText ends the label 2 px before it, so the two
// must be changed together.
void Look::drawComboBox(juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    const auto W = (float)width, H = (float)height;
    const auto r = nonNegative(0.75f, 0.75f, W - 1.5f, H - 1.5f);
    g.setColour(box.findColour(juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle(r, 5.0f);
    g.setColour(box.findColour(juce::ComboBox::outlineColourId));
    g.drawRoundedRectangle(r, 5.0f, 0.7f);
    juce::Path arrow;
    arrow.startNewSubPath(W - 19.0f, H / 2.0f - 2.0f);
    arrow.lineTo(W - 15.0f, H / 2.0f + 2.0f);
    arrow.lineTo(W - 11.0f, H / 2.0f - 2.0f);
    // Only the arrow dims when the selector is disabled; fill and frame stay as they are.
    g.setColour(box.findColour(juce::ComboBox::arrowColourId).withAlpha((uint8_t)(box.isEnabled() ? 0xE6 : 0x33)));
    g.strokePath(arrow, juce::PathStrokeType(1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// A little smaller than the library's 16 px and given the room up to the arrow, so the longest choice
// ("Stone Room", "Spaced Pair") fits a 92 px selector without being squeezed or cut.
juce::Font Look::getComboBoxFont(juce::ComboBox& box)
{
    return withDefaultMetrics(juce::FontOptions(std::min(14.0f, (float)box.getHeight() * 0.85f)));
}

void Look::positionComboBoxText(juce::ComboBox& box, juce::Label& label)
{
    label.setBounds(1, 1, std::max(0, box.getWidth() - 22), std::max(0, box.getHeight() - 2));
    // The order is top, left, bottom, right. In a 92 px selector the label is 70 px wide, and
    // these borders leave 62 px for the text.
    label.setBorderSize({ 1, 7, 1, 1 });
    label.setFont(getComboBoxFont(box));
}

// Layers go from back to front: shadow, track, value arc, rim, face, bevel, pointer. The 6 px
// inset is repeated in the focus ring's getOutlineBounds, so a change here has to be made there
// too or the ring will no longer fit the dial.
void Look::drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height, float position, float startAngle,
                            float endAngle, juce::Slider& slider)
{
    const auto area = nonNegative((float)x + 6.0f, (float)y + 6.0f, (float)width - 12.0f, (float)height - 12.0f);
    const float d = std::min(area.getWidth(), area.getHeight());
    const float cx = area.getCentreX(), cy = area.getCentreY();
    // For a 72 px square slider d is 60, giving a body radius R0 of 19 and 27 for both R1 and rA.
    // The 5 px arc then reaches 29.5, just inside the 30 available.
    const float R0 = (d - 22.0f) / 2.0f, R1 = R0 + 8.0f, rA = d / 2.0f - 3.0f;

    if (R1 > 0.0f)
    {
        juce::ColourGradient shadow(juce::Colours::black.withAlpha((uint8_t)0x99), cx, cy + 3.5f,
                                    juce::Colours::transparentBlack, cx + R1, cy + 3.5f, true);
        // With those numbers the stop lies at about 0.65, just inside the body's edge, so the
        // shadow fades mainly outside it. The clamp matters when d is between 6 and 22, where R0
        // is negative while R1 is not.
        shadow.addColour(std::clamp(0.92f * R0 / R1, 0.0f, 1.0f), juce::Colours::black.withAlpha((uint8_t)0x73));
        g.setGradientFill(shadow);
        g.fillEllipse(cx - R1, cy + 3.5f - R1, 2 * R1, 2 * R1);
    }

    const juce::PathStrokeType arcStroke(5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    juce::Path track;
    track.addCentredArc(cx, cy, rA, rA, 0.0f, startAngle, endAngle, true);
    g.setColour(colour(kPanel).brighter(0.25f));
    g.strokePath(track, arcStroke);

    const float angle = startAngle + position * (endAngle - startAngle);
    juce::Path value;
    value.addCentredArc(cx, cy, rA, rA, 0.0f, startAngle, angle, true);
    // Asks the slider itself first, because findColour alone would fall back to the library's
    // default fill instead of the accent colour.
    g.setColour(slider.isColourSpecified(juce::Slider::rotarySliderFillColourId)
                    ? slider.findColour(juce::Slider::rotarySliderFillColourId)
                    : colour(kCyan));
    g.strokePath(value, arcStroke);

    // At 22 px or less there is no room for a body, and the knob is just its arcs.
    if (R0 <= 0.0f)
        return;
    g.setGradientFill(
        juce::ColourGradient(juce::Colour(0xff4a546c), cx, cy - R0, juce::Colour(0xff07090d), cx, cy + R0, false));
    g.fillEllipse(cx - R0, cy - R0, 2 * R0, 2 * R0);

    // The rim is 11 percent of the radius but at least 2 px: an R0 of 19 gives 2.09 and a face
    // radius rF of 16.91.
    const float ring = std::max(2.0f, 0.11f * R0);
    const float rF = std::max(0.0f, 2 * R0 - 2 * ring) / 2.0f;
    juce::ColourGradient face(juce::Colour(0xff353d52), cx - 0.4f * rF, cy - 0.55f * rF, colour(kBg), cx + 0.5f * rF,
                              cy + 1.05f * rF, true);
    face.addColour(0.55, juce::Colour(0xff1c2130));
    g.setGradientFill(face);
    g.fillEllipse(cx - rF, cy - rF, 2 * rF, 2 * rF);

    const juce::PathStrokeType bevel(1.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    juce::Path upper, lower;
    // The light arc is centred on the top and the dark one on the bottom, half a turn away, so the
    // face looks raised.
    upper.addCentredArc(cx, cy, rF - 0.8f, rF - 0.8f, 0.0f, -1.25f, 1.25f, true);
    lower.addCentredArc(cx, cy, rF - 0.8f, rF - 0.8f, 0.0f, juce::MathConstants<float>::pi - 1.1f,
                        juce::MathConstants<float>::pi + 1.1f, true);
    g.setColour(juce::Colours::white.withAlpha((uint8_t)0x29));
    g.strokePath(upper, bevel);
    g.setColour(juce::Colours::black.withAlpha((uint8_t)0x59));
    g.strokePath(lower, bevel);

    // The pointer shapes are built around the origin pointing up, then rotated, then moved to the
    // centre. Moving them first would swing them round the component's corner.
    const auto turn = juce::AffineTransform::rotation(angle).translated(cx, cy);
    juce::Path edge, pointer;
    // The dark edge reaches about 1 px beyond the pointer on every side, which keeps the cream
    // readable on the face.
    edge.addRoundedRectangle(-2.6f, 2.0f - rF, 5.2f, rF / 2.0f + 2.0f, 2.6f);
    pointer.addRoundedRectangle(-1.5f, 3.0f - rF, 3.0f, rF / 2.0f, 1.5f);
    g.setColour(juce::Colours::black.withAlpha((uint8_t)0x73));
    g.fillPath(edge, turn);
    g.setColour(colour(kCream));
    g.fillPath(pointer, turn);
}

std::unique_ptr<juce::FocusOutline> Look::createFocusOutlineForComponent(juce::Component& c) { return focusRingFor(c); }
juce::Label* Look::createSliderTextBox(juce::Slider& slider)
{
    // The slider takes ownership of the returned label and deletes it.
    auto* field = new ValueField();
    field->styleLike(slider);
    return field;
}
} // namespace qx
