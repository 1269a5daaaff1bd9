/*
 * Draws a backdrop of soft glows and bundles of curved strands, either as a full scene or as a
 * dimmer version that fades into the background colour. setNeonBackdrop stores a painter in
 * backdrop; the painter renders into backdropCache at twice the size and afterwards only draws
 * that image scaled down. Later layers cover earlier ones, so the order of the drawing calls
 * matters.
 */
#include "shared/editor/Editor.h"

namespace qx
{
namespace
{
const juce::Colour kMagenta(0xffb45cff), kViolet(0xff7a3cff);

void glow(juce::Graphics& g, juce::Rectangle<float> area, float cx, float cy, float radius, juce::Colour c, float alpha)
{
    // Radial, with its edge at cx + radius: an alpha of 0.18 and radius 200 give 0.054 at 100 px
    // and nothing from 200 px on.
    juce::ColourGradient grad(c.withAlpha(alpha), cx, cy, c.withAlpha(0.0f), cx + radius, cy, true);
    grad.addColour(0.5, c.withAlpha(0.3f * alpha));
    g.setGradientFill(grad);
    g.fillRect(area);
}

// A bundle of strands from a to b that fan apart in the middle, with translucent ribbons between pairs.
void strands(juce::Graphics& g, juce::Point<float> a, juce::Point<float> b, float amplitude, float cycles, float phase,
             int count, float spread, float alpha)
{
    const auto d = b - a;
    const float len = d.getDistanceFromOrigin();
    // Unit normal to the line from a to b; the lower bound of 1 avoids dividing by zero when they
    // coincide.
    const juce::Point<float> n(-d.y / std::max(len, 1.0f), d.x / std::max(len, 1.0f));
    const float pi = juce::MathConstants<float>::pi;
    auto point = [&](int i, float s) {
        const float q = count > 1 ? (float)i / (float)(count - 1) : 0.0f;
        // The envelope is zero at both ends, so all strands meet at a and b. At s = 1 the sine can
        // round to just below zero, and a fractional power of that would be NaN, hence the max.
        const float e = std::pow(std::max(std::sin(pi * s), 0.0f), 1.3f);
        const float fan = (q - 0.5f) * spread * e * (1 + 0.35f * std::sin(5 * s + 2 * q));
        const float off = std::sin(0.9f * q + 2 * pi * cycles * s + phase) * amplitude * e + fan;
        return a + d * s + n * off;
    };

    // Pairs strands 0 and 1, 2 and 3, and so on; with a count of 7 the last strand gets no ribbon.
    for (int j = 0; j + 1 < count; j += 2)
    {
        juce::Path ribbon;
        for (int k = 0; k <= 120; ++k)
        {
            const auto p = point(j, (float)k / 120.0f);
            k == 0 ? ribbon.startNewSubPath(p) : ribbon.lineTo(p);
        }
        // Returns along the neighbour in reverse, so the outline closes without crossing from end
        // to end.
        for (int k = 120; k >= 0; --k)
            ribbon.lineTo(point(j + 1, (float)k / 120.0f));
        ribbon.closeSubPath();
        g.setGradientFill(juce::ColourGradient(juce::Colour(kCyan).withAlpha(0.10f * alpha), a,
                                               kMagenta.withAlpha(0.16f * alpha), b, false));
        g.fillPath(ribbon);
    }

    for (int i = 0; i < count; ++i)
    {
        juce::Path line;
        for (int k = 0; k <= 160; ++k)
        {
            const auto p = point(i, (float)k / 160.0f);
            k == 0 ? line.startNewSubPath(p) : line.lineTo(p);
        }
        const bool bright = i == 0 || i == 3;
        auto gradient = [&](float scale) {
            juce::ColourGradient grad(juce::Colour(kCyan).withAlpha((bright ? 0.9f : 0.45f) * alpha * scale), a,
                                      kMagenta.withAlpha((bright ? 1.0f : 0.6f) * alpha * scale), b, false);
            grad.addColour(0.45, kMagenta.interpolatedWith(juce::Colour(kCyan), 0.35f)
                                     .withAlpha((bright ? 1.0f : 0.5f) * alpha * scale));
            return grad;
        };
        // Strands 0 and 3 get a wide, faint stroke under the thin line, which reads as a halo.
        if (bright)
        {
            g.setGradientFill(gradient(0.16f));
            g.strokePath(line, juce::PathStrokeType(5.0f));
        }
        g.setGradientFill(gradient(1.0f));
        g.strokePath(line, juce::PathStrokeType(bright ? 1.3f : 0.7f));
    }
}
} // namespace

void Editor::setNeonBackdrop(bool fullScene)
{
    // The painter checks the cache by size alone, so switching between the two scenes at the same
    // size needs the old image dropped here.
    backdropCache = {};
    backdrop = [this, fullScene](juce::Graphics& g, juce::Rectangle<int> target) {
        const int w = target.getWidth(), h = target.getHeight();
        // An empty target would ask for an empty image and divide by zero in the final scaling.
        if (w <= 0 || h <= 0)
            return;
        if (!(backdropCache.isValid() && backdropCache.getWidth() == 2 * w && backdropCache.getHeight() == 2 * h))
        {
            backdropCache = juce::Image(juce::Image::ARGB, 2 * w, 2 * h, true);
            juce::Graphics cg(backdropCache);
            // Lets all the drawing below use target pixels although the image has twice as many.
            cg.addTransform(juce::AffineTransform::scale(2.0f));
            const float x = 0, y = 0, W = (float)w, H = (float)h, k = fullScene ? 1.0f : 0.55f;
            const juce::Rectangle<float> area(x, y, W, H);
            if (fullScene)
            {
                cg.setGradientFill(juce::ColourGradient(juce::Colour(0xff09111a), x, y, juce::Colour(0xff15122a), x + W,
                                                        y + H, false));
                cg.fillRect(area);
            }
            const float yb = y + H - 95;
            glow(cg, area, x - 40, yb - 30, 200, juce::Colour(kCyan), 0.18f * k);
            glow(cg, area, x + 30, yb + 60, 230, kMagenta, 0.32f * k);
            glow(cg, area, x + W - 90, y - 40, 250, kMagenta, 0.24f * k);
            glow(cg, area, x + W - 300, y - 60, 200, juce::Colour(kCyan), 0.08f * k);
            if (fullScene)
            {
                glow(cg, area, x + 260, y + H + 120, 520, kViolet, 0.22f);
                glow(cg, area, x + W + 60, y + H / 2, 420, kMagenta, 0.12f);
                glow(cg, area, x - 120, y + H / 2 - 80, 420, juce::Colour(kCyan), 0.10f);
            }
            else
            {
                // Fades the lowest 44 px into the background colour, so the picture has no hard
                // lower edge.
                cg.setGradientFill(juce::ColourGradient(juce::Colour(kBg).withAlpha(0.0f), x, y + H - 44,
                                                        juce::Colour(kBg), x, y + H - 2, false));
                cg.fillRect(x, y + H - 44, W, 44.0f);
            }
            if (fullScene)
                strands(cg, { x - 50, yb - 30 }, { x + 290, y + H + 40 }, 16, 0.62f, 2.5f, 7, 56, 0.85f);
            else
                strands(cg, { x - 50, y + H - 90 }, { x + 186, y + H - 14 }, 10, 0.62f, 2.5f, 6, 34, 0.85f * k);
            const float L = fullScene ? 520.0f : 330.0f, A = fullScene ? 16.0f : 11.0f, S = fullScene ? 26.0f : 16.0f;
            strands(cg, { x + W - L, y + 34 }, { x + W + 40, y + 2 }, A, 1.0f, 0.3f, 6, S, 0.8f * k);
            if (!fullScene)
            {
                // Darkens a circle of radius 135 around x 95, over the strands already drawn:
                // about 92 % cover at the centre, 80 % at 84 px, none at the rim. logoOffsetY is
                // read only while the image is built, so a later change needs the cache dropped.
                juce::ColourGradient vignette(juce::Colour(kBg).withAlpha((uint8_t)0xeb), x + 95,
                                              y + H / 2 + (float)logoOffsetY, juce::Colour(kBg).withAlpha((uint8_t)0),
                                              x + 95 + 135, y + H / 2 + (float)logoOffsetY, true);
                vignette.addColour(0.62, juce::Colour(kBg).withAlpha((uint8_t)0xcc));
                cg.setGradientFill(vignette);
                cg.fillRect(area);
            }
        }
        // Scales the image back by a half and moves it to the target's corner; the spare pixels
        // keep it sharp on high-density displays.
        g.drawImageTransformed(backdropCache, juce::AffineTransform::scale((float)w / (float)backdropCache.getWidth(),
                                                                           (float)h / (float)backdropCache.getHeight())
                                                  .translated((float)target.getX(), (float)target.getY()));
    };
    // The new painter shows only once the editor paints again.
    repaint();
}
} // namespace qx
