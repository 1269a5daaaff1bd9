/*
 * Draws what the editor shows besides its child components' own faces. paint lays down the
 * background, logo, header, section titles, group outlines and meters beneath the children, and
 * paintOverChildren then adds moving arcs on top of the knobs. Values come from callbacks read
 * during painting. The knob arcs smooth theirs in a stored "shown" figure that moves one step per
 * paint, so their speed follows the repaint rate.
 */
#include "shared/editor/Editor.h"

namespace qx
{
namespace
{
juce::Font font(float height, bool bold = false)
{
    return juce::Font(juce::FontOptions(height, bold ? juce::Font::bold : juce::Font::plain));
}

juce::Colour colour(uint32_t argb) { return juce::Colour(argb); }
// Splits "readout\ncaption" text.
void splitReadout(const juce::String& text, juce::String& readout, juce::String& caption)
{
    // Text with no newline is all readout, and the caption keeps what the caller put in it.
    readout = text.upToFirstOccurrenceOf("\n", false, false);
    if (text.containsChar('\n'))
        caption = text.fromFirstOccurrenceOf("\n", false, false);
}

// A unipolar bar with optional ticks, shared by the main meter and the extra meters.
void paintBar(juce::Graphics& g, juce::Rectangle<float> b, float r, bool fromBottom, juce::Colour colourOfBar,
              float tickStep, float span, float tickOffset)
{
    g.setColour(colourOfBar);
    // r is the filled share, from 0 to 1. At 0.25 a bar 400 high is filled for 100, either up from
    // the bottom or down from the top.
    const float height = r * b.getHeight();
    g.fillRoundedRectangle(
        fromBottom ? juce::Rectangle<float>(b.getX(), b.getY() + (1 - r) * b.getHeight(), b.getWidth(), height)
                   : juce::Rectangle<float>(b.getX(), b.getY(), b.getWidth(), height),
        4.0f);
    if (tickStep <= 0)
        return;
    // Neither end of the scale gets a tick. A step of 12 over a span of 60 draws 12, 24, 36 and
    // 48; the 0.01 margin keeps rounding in the running sum from letting 60 through.
    for (float t = tickStep; t < span - 0.01f; t += tickStep)
    {
        const float rt = std::clamp(t / span, 0.0f, 1.0f);
        const float ty = fromBottom ? b.getBottom() - rt * b.getHeight() : b.getY() + rt * b.getHeight();
        g.setColour(juce::Colours::black.withAlpha((uint8_t)0x73));
        g.fillRect(b.getX(), ty - 0.5f, b.getWidth(), 1.0f);
        g.setColour(withAlpha(kCream, 0x8c));
        g.fillRect(b.getX() - 4, ty - 0.5f, 3.0f, 1.0f);
        g.setFont(font(9.5f));
        // The offset turns a distance along the bar into a value on its scale: with -60, the tick
        // at 12 is labelled -48.
        g.drawText(juce::String(juce::roundToInt(tickOffset + t)),
                   juce::Rectangle<float>(b.getX() - 25, ty - 6, 19, 12), juce::Justification::centredRight);
    }
}

// Zero sits at mid-height, and r runs from -1 to 1. Positive values grow upwards in cyan and
// negative ones downwards in orange, so -0.5 on a bar 400 high fills 100 below the middle.
void paintBipolar(juce::Graphics& g, juce::Rectangle<float> b, float r)
{
    const float half = b.getHeight() / 2, e = std::abs(r) * half;
    if (r >= 0)
    {
        g.setColour(colour(kCyan));
        g.fillRect(b.getX(), b.getY() + half - e, b.getWidth(), e);
    }
    else
    {
        g.setColour(colour(kOrange));
        g.fillRect(b.getX(), b.getY() + half, b.getWidth(), e);
    }
    // Drawn last so that the zero line stays visible over the fill.
    g.setColour(colour(kCream));
    g.fillRect(b.getX() - 5, b.getY() + half - 1, b.getWidth() + 10, 2.0f);
}

// Angles are in radians, clockwise from twelve o'clock, as JUCE counts them.
juce::Path arc(juce::Point<float> c, float radius, float from, float to)
{
    juce::Path p;
    p.addCentredArc(c.x, c.y, radius, radius, 0.0f, from, to, true);
    return p;
}
} // namespace

void Editor::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const int L = std::min(w, 190);
    g.fillAll(colour(kBg));
    // Painted straight after the plain fill, so that everything else lands on top of it.
    if (backdrop)
        backdrop(g, { 0, 0, w, h });

    if (logo.isValid() && logo.getWidth() > 0 && logo.getHeight() > 0)
    {
        // The largest scale that fits the left column with a margin of 12 all round, keeping the
        // logo's proportions. In a column of 190, a logo 332 wide is drawn at no more than half
        // size.
        const float s = std::min(std::max(0.0f, (float)(L - 24) / (float)logo.getWidth()),
                                 std::max(0.0f, (float)(h - 24) / (float)logo.getHeight()));
        const float lx = ((float)(L - 24) - (float)logo.getWidth() * s) / 2 + 12;
        const float ly = ((float)(h - 24) - (float)logo.getHeight() * s) / 2 + 12 + (float)logoOffsetY;
        g.drawImageTransformed(logo, juce::AffineTransform::scale(s).translated(lx, ly));
    }

    paintHeader(g, L, h);

    // A custom body takes the place of the section titles and group outlines; the meters are still
    // drawn.
    if (!customBody)
    {
        for (const auto& s : sections)
        {
            g.setColour(colour(kCyan));
            g.setFont(font(15.0f, true));
            // s.top is measured from the grid's top, so the header's 48 is added.
            g.drawText(s.title.toUpperCase(), 196, s.top + 48, columns * 104 - 12, 24, juce::Justification::centredLeft,
                       true);
            g.setColour(withAlpha(kCyan, 0x59));
            g.fillRect(196, s.top + 71, columns * 104 - 12, 1);
        }
        paintGroups(g);
    }
    if (!meterHidden)
        paintMainMeter(g);
    for (const auto& m : meters)
        paintMeter(g, m);
    // Comes last, so the body's drawing covers whatever it overlaps.
    if (customBody && bodyPainter)
        bodyPainter(g, gridBounds);
}

void Editor::paintHeader(juce::Graphics& g, int L, int h)
{
    const int w = getWidth();
    const auto titleFont = font(22.0f, true);
    g.setColour(colour(kCyan));
    g.setFont(titleFont);
    g.drawText(title, L + 8, 0, std::max(0, w - L - 8), std::min(h, 44), juce::Justification::centredLeft, true);

    auto& proc = *getAudioProcessor();
    // Keeps the figure that is on screen, so shownLatency changes only when the header is painted.
    shownLatency = proc.getLatencySamples();
    const auto text = latencyText(shownLatency, proc.getSampleRate());
    g.setColour(withAlpha(kCream, 0x73));
    g.setFont(font(10.5f, true));
    // The title's width is measured in its own font so that the latency text starts 14 after the
    // title ends.
    const int titleWidth = juce::roundToInt(juce::GlyphArrangement::getStringWidth(titleFont, title));
    g.drawText(text, L + 22 + titleWidth, 15, 150, 14, juce::Justification::centredLeft, true);
}

// Below 10 ms one decimal is kept, above that none: 64 samples at 48000 Hz give "LATENCY 1.3 ms"
// and 2048 give "LATENCY 43 ms". A sample rate of 0 reads as 0.0 ms instead of dividing by zero.
juce::String Editor::latencyText(int samples, double sampleRate)
{
    if (samples <= 0)
        return "ZERO LATENCY";
    const double ms = sampleRate > 0 ? samples * 1000.0 / sampleRate : 0.0;
    return "LATENCY " + (ms < 10 ? juce::String(ms, 1) : juce::String(juce::roundToInt(ms))) + " ms";
}

// Each group is a pair of indices into controls, first and last. The outline takes its height from
// the first control alone, so a group is expected to lie in one row.
void Editor::paintGroups(juce::Graphics& g)
{
    for (const auto& [f, l] : groups)
    {
        // Pairs that are reversed or outside the list are skipped.
        if (f < 0 || l >= controls.size() || f > l)
            continue;
        const auto* c0 = controls[f];
        const auto* c1 = controls[l];
        const float BL = (float)c0->gridX + 193, BT = (float)c0->gridY + 47;
        // The outline stays 3 inside the cells at each side. Three cells at gridX 0, 104 and 208
        // span 190 to 502, and their outline runs from 193 to 499.
        const float BR = BL + (float)(c1->gridX - c0->gridX + 98), BB = BT + (float)c0->cellHeight + 10;

        // True only if the first control has a knob and all the others are buttons without one.
        // That shape gets the stepped outline, and the rest get a plain rounded box.
        bool knobAndButtons = l > f && c0->knob != nullptr;
        for (int i = f + 1; i <= l && knobAndButtons; ++i)
            knobAndButtons = controls[i]->button != nullptr && controls[i]->knob == nullptr;

        juce::Path p;
        if (knobAndButtons)
        {
            // The outline narrows between K1 and K2, with M halfway as the control point of both
            // curves. K1 lies 8 before the right edge of the knob's cell.
            const float K1 = (float)c0->gridX + 286, K2 = K1 + 40, M = K1 + 20;
            // cy is the middle of the space under the label, where resized centres the buttons.
            // The narrow band runs from 46 above it to 26 below, enough for a button and the label
            // over it.
            const float cy = (float)c0->gridY + 66 + (float)(c0->cellHeight - 18) / 2;
            const float TT = cy - 46, TB = cy + 26;
            // Traced clockwise from the top left: along the knob's top, down an S-curve to the
            // band, round the buttons, and back by a mirrored curve to the knob's lower edge.
            p.startNewSubPath(BL + 8, BT);
            p.lineTo(K1, BT);
            p.cubicTo(M, BT, M, TT, K2, TT);
            p.lineTo(BR - 8, TT);
            p.quadraticTo(BR, TT, BR, TT + 8);
            p.lineTo(BR, TB - 8);
            p.quadraticTo(BR, TB, BR - 8, TB);
            p.lineTo(K2, TB);
            p.cubicTo(M, TB, M, BB, K1, BB);
            p.lineTo(BL + 8, BB);
            p.quadraticTo(BL, BB, BL, BB - 8);
            p.lineTo(BL, BT + 8);
            p.quadraticTo(BL, BT, BL + 8, BT);
            p.closeSubPath();
        }
        else
            p.addRoundedRectangle(BL, BT, BR - BL, BB - BT, 8.0f);
        g.setColour(withAlpha(kCyan, 0x08));
        g.fillPath(p);
        g.setColour(withAlpha(kCyan, 0x2e));
        g.strokePath(p, juce::PathStrokeType(1.0f));
    }
}

void Editor::paintMainMeter(juce::Graphics& g)
{
    const auto b = meterBounds.toFloat();
    g.setColour(colour(kPanel));
    g.fillRoundedRectangle(b, 4.0f);

    // The range is taken as at least 1, which rules out a division by zero. With a range of 12, a
    // value of -6 gives -0.5.
    if (meterBipolarRange)
        paintBipolar(g, b, std::clamp(meterValue / std::max(meterBipolarRange(), 1.0f), -1.0f, 1.0f));
    else
    {
        const float r = std::clamp(meterValue / meterFullScale, 0.0f, 1.0f);
        paintBar(g, b, r, meterFromBottom, colour(kCyan), meterTickStep, meterFullScale, 0.0f);
        // The marker belongs to the one-way bar only and is left out at or below 0.05, where it
        // would sit on the bar's zero end.
        if (meterMarker)
            if (const float v = meterMarker(); v > 0.05f)
            {
                const float rm = std::clamp(v / meterFullScale, 0.0f, 1.0f);
                const float my = meterFromBottom ? b.getBottom() - rm * b.getHeight() : b.getY() + rm * b.getHeight();
                g.setColour(colour(kOrange));
                g.fillRect(b.getX() - 3, my - 1, b.getWidth() + 6, 2.0f);
            }
    }

    const auto readout = meterReadout();
    juce::String caption = meterCaption, unused;
    // Only the caption is wanted here, as meterReadout has already dealt with the first line.
    if (meterText)
        splitReadout(meterText(), unused, caption);
    g.setColour(colour(kCream));
    g.setFont(font(12.0f));
    // The text box reaches 24 past the bar on each side, and its width cannot go below zero.
    const float textWidth = std::max(b.getWidth(), -48.0f) + 48;
    g.drawText(caption, juce::Rectangle<float>(b.getX() - 24, b.getBottom() + 2, textWidth, 16),
               juce::Justification::centred);
    g.drawText(readout, juce::Rectangle<float>(b.getX() - 24, b.getY() - 18, textWidth, 16),
               juce::Justification::centred);
}

juce::String Editor::meterReadout() const
{
    // A rising bar reads as the level it shows (its value less full scale); a hanging one as a reduction.
    juce::String readout, caption;
    // With a full scale of 60, a value of 42 reads "-18.0 dB". A hanging bar at 3.2 reads "-3.2
    // dB".
    if (meterFromBottom)
        readout = meterValue <= 0.0f ? juce::String("-inf dB") : juce::String(meterValue - meterFullScale, 1) + " dB";
    else
        readout = juce::String(-meterValue, 1) + " dB";
    // Text from the callback replaces the computed figure.
    if (meterText)
        splitReadout(meterText(), readout, caption);
    return readout;
}

void Editor::paintMeter(juce::Graphics& g, const Meter& m)
{
    const auto b = m.bounds.toFloat();
    const float lo = m.minimum, hi = m.maximum, span = hi - lo;
    g.setColour(colour(kPanel));
    g.fillRoundedRectangle(b, 4.0f);

    // A meter without a value callback is drawn as if it read 0.
    const float v = m.value ? m.value() : 0.0f;
    // Only the maximum sets the scale here, so the range is taken to be symmetrical about zero.
    if (m.bipolar)
        paintBipolar(g, b, std::clamp(v / hi, -1.0f, 1.0f));
    else
    {
        if (m.band)
        {
            const auto range = m.band();
            // Converts a value to a y position, counted up from the bar's bottom and held within
            // it. On a -60 to 0 meter 400 high, a band from -18 to -12 covers 80 to 120 below the
            // top.
            auto at = [&](float e) { return b.getBottom() - std::clamp((e - lo) / span, 0.0f, 1.0f) * b.getHeight(); };
            const float top = at(range.getEnd()), bottom = at(range.getStart());
            g.setColour(withAlpha(kCream, 0x1a));
            g.fillRect(b.getX(), top, b.getWidth(), bottom - top);
            g.setColour(withAlpha(kCream, 0x73));
            // Brackets just outside both edges keep the band visible when the bar fills over it.
            g.fillRect(b.getX() - 4, top, 3.0f, bottom - top);
            g.fillRect(b.getRight() + 1, top, 3.0f, bottom - top);
            if (m.bandLabel.isNotEmpty())
            {
                g.fillRect(b.getX() - 8, top - 1, b.getWidth() + 16, 2.0f);
                g.setColour(withAlpha(kCream, 0xcc));
                g.setFont(font(10.5f, true));
                g.drawText(m.bandLabel, juce::Rectangle<float>(b.getX() - 44, top - 7, 33, 14),
                           juce::Justification::centredRight);
            }
        }
        const bool warn = m.warning && m.warning();
        // The value is measured from the minimum, and lo is passed as the tick offset so that the
        // labels show real values.
        paintBar(g, b, std::clamp((v - lo) / span, 0.0f, 1.0f), m.fromBottom, colour(warn ? kOrange : kCyan),
                 m.tickStep, span, lo);
    }

    if (m.handle)
    {
        // Uses the same bottom-to-top scale as dragMeter, so a handle that follows the set value
        // stays under the pointer.
        const float rh = std::clamp((m.handle() - lo) / span, 0.0f, 1.0f);
        const float hy = b.getBottom() - rh * b.getHeight();
        // A handle that can be dragged is drawn thicker and wider than one that only shows a
        // value.
        const float tall = m.setValue ? 4.0f : 2.0f, beyond = m.setValue ? 9.0f : 5.0f;
        g.setColour(colour(m.tickStep > 0 ? kOrange : kCream));
        g.fillRoundedRectangle(b.getX() - beyond, hy - tall / 2, b.getWidth() + 2 * beyond, tall, 1.5f);
    }

    juce::String readout = m.text ? m.text() : juce::String(v, 1) + " dB", caption = m.caption;
    splitReadout(readout, readout, caption);
    g.setColour(colour(kCream));
    g.setFont(font(12.0f));
    const float textWidth = std::max(b.getWidth(), -52.0f) + 52;
    g.drawText(caption, juce::Rectangle<float>(b.getX() - 26, b.getBottom() + 2, textWidth, 16),
               juce::Justification::centred);
    g.drawText(readout, juce::Rectangle<float>(b.getX() - 26, b.getY() - 18, textWidth, 16),
               juce::Justification::centred);
}

void Editor::paintOverChildren(juce::Graphics& g)
{
    if (customBody)
        return;
    // A knob's dial in the editor's coordinates: angles in radians, and p as the knob's position
    // from 0 to 1.
    struct Dial
    {
        juce::Point<float> centre;
        float radius, start, span, p;
    };
    auto knobOf = [this](const Control& c) {
        auto& k = *c.knob;
        // Asks the look for the slider's layout so that the arcs follow the dial and not the text
        // box. Each side is inset by 6: an area of 104 by 54 gives a radius of 21. The layout is
        // relative to the knob, hence the added knob position.
        const auto layout = look.getSliderLayout(k).sliderBounds.toFloat();
        const float a = std::max(layout.getWidth() - 12, 0.0f), b = std::max(layout.getHeight() - 12, 0.0f);
        const auto rotary = k.getRotaryParameters();
        return Dial { { (float)k.getX() + layout.getX() + 6 + a / 2, (float)k.getY() + layout.getY() + 6 + b / 2 },
                      std::min(a, b) / 2,
                      rotary.startAngleRadians,
                      rotary.endAngleRadians - rotary.startAngleRadians,
                      (float)k.valueToProportionOfLength(k.getValue()) };
    };
    const juce::PathStrokeType::JointStyle curved = juce::PathStrokeType::curved;
    const auto rounded = juce::PathStrokeType::rounded;
    // Runs draw for each visible knob with this ID. Controls without a knob are passed over.
    auto forKnobs = [this](const juce::String& id, auto&& draw) {
        for (auto* c : controls)
            if (c->paramID == id && c->knob != nullptr && c->knob->isVisible())
                draw(*c);
    };

    for (auto& rec : knobLevels)
    {
        const float e = std::clamp(rec.level(), 0.0f, 1.0f);
        // Rises at once and falls gradually, keeping 85% of the gap per paint: after a drop from 1
        // to 0 it shows 0.85, then about 0.72.
        rec.shown = rec.shown < e ? e : 0.85f * rec.shown + 0.15f * e;
        forKnobs(rec.paramID, [&](const Control& c) {
            if (rec.shown <= 0.004f)
                return;
            const auto k = knobOf(c);
            // The level is laid back from the dial's top end, so it covers 1 - shown to 1. The
            // part beyond the knob's position is cream and the part below it orange: with the knob
            // at 0.6 and a level of 0.7, orange covers 0.3 to 0.6 and cream 0.6 to 1.
            const float A = std::max(k.p, 1 - rec.shown);
            if (A < 0.999f)
            {
                g.setColour(withAlpha(kCream, 0x8c));
                g.strokePath(arc(k.centre, k.radius - 3, k.start + A * k.span, k.start + k.span),
                             { 5.0f, curved, rounded });
            }
            if (k.p > 1 - rec.shown + 0.004f)
            {
                g.setColour(colour(kOrange));
                g.strokePath(arc(k.centre, k.radius - 3, k.start + (1 - rec.shown) * k.span, k.start + k.p * k.span),
                             { 5.0f, curved, rounded });
            }
        });
    }
    for (auto& rec : knobThresholds)
        forKnobs(rec.paramID, [&](const Control& c) {
            const auto k = knobOf(c);
            auto& knob = *c.knob;
            // The value is in the knob's own units and is held within its range before being
            // turned into a position.
            const float v = std::clamp((float)rec.value(), (float)knob.getMinimum(), (float)knob.getMaximum());
            const float q = (float)knob.valueToProportionOfLength(v);
            // Rises at once, then falls by at most 0.02 of the dial per step and never below the
            // present value, so a drop from 0.5 to 0 takes about 25 steps.
            rec.shown = q >= rec.shown ? q : std::max(rec.shown - 0.02f, q);
            if (rec.shown < 0.004f)
                return;
            g.setColour(withAlpha(kCream, 0x99));
            // Cream runs from the start up to the knob or the value, whichever is lower, and
            // orange marks the excess. With the knob at 0.5 and the value at 0.8, orange covers
            // 0.5 to 0.8.
            g.strokePath(arc(k.centre, k.radius + 3.5f, k.start, k.start + std::min(k.p, rec.shown) * k.span),
                         { 3.0f, curved, rounded });
            if (rec.shown > k.p + 0.004f)
            {
                g.setColour(colour(kOrange));
                g.strokePath(arc(k.centre, k.radius + 3.5f, k.start + k.p * k.span, k.start + rec.shown * k.span),
                             { 3.0f, curved, rounded });
            }
        });
    for (auto& rec : knobMeters)
    {
        // The maximum must not be zero, as it divides the reading.
        const float m = std::clamp(rec.value() / rec.maximum, 0.0f, 1.0f);
        rec.shown = rec.shown < m ? m : 0.8f * rec.shown + 0.2f * m;
        forKnobs(rec.paramID, [&](const Control& c) {
            const auto k = knobOf(c);
            const auto panel = colour(kPanel);
            // Moves each channel towards white by shrinking its distance from 255, so 40 becomes
            // 63 and 255 stays as it is.
            auto brighten = [](uint8_t v) { return (uint8_t)(255 - (255 - v) / 1.12f); };
            g.setColour(juce::Colour(brighten(panel.getRed()), brighten(panel.getGreen()), brighten(panel.getBlue())));
            // The full track goes down first, so the reading can be stroked over it.
            g.strokePath(arc(k.centre, k.radius + 3.5f, k.start, k.start + k.span), { 2.5f, curved, rounded });
            if (rec.shown > 0.004f)
            {
                g.setColour(colour(kOrange));
                // The reading grows backwards from the dial's top end: 0.25 fills the last
                // quarter.
                g.strokePath(arc(k.centre, k.radius + 3.5f, k.start + k.span - rec.shown * k.span, k.start + k.span),
                             { 2.5f, curved, rounded });
            }
        });
    }
}

void Editor::Ring::paint(juce::Graphics& g)
{
    // The inset of 2 leaves room for the stroke, which reaches 1 beyond the radius.
    const auto b = getLocalBounds().toFloat().reduced(2.0f);
    const float r = std::min(b.getWidth(), b.getHeight()) / 2;
    if (r <= 0 || shown <= 0.004f)
        return;
    juce::Path p;
    // The arc starts at the top and runs clockwise, so 0.25 ends at three o'clock and 1 closes the
    // circle.
    p.addCentredArc(b.getCentreX(), b.getCentreY(), r, r, 0.0f, 0.0f, shown * juce::MathConstants<float>::twoPi, true);
    g.setColour(juce::Colour(kOrange).withAlpha(0.8f));
    g.strokePath(p, juce::PathStrokeType(2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace qx
