/*
 * Fits a rendered object with transparency into a picture of given size, standing on its bottom
 * edge. fitCutout finds the box of visible pixels, derives one scale for both axes, then maps
 * destination pixels back to rectangles of source pixels and averages those. The table holds the
 * target size for each file.
 */
#include "tools/artwork/Cutouts.h"

#include <cmath>

namespace artwork
{
const std::vector<Cutout>& cutouts()
{
    static const std::vector<Cutout> list {
        { "obj-drumkit.png", 700, 549 },       { "obj-amp.png", 700, 687 },
        { "obj-acoustic.png", 290, 692 },      { "obj-vocal.png", 258, 700 },
        { "obj-strings.png", 305, 700 },       { "obj-brass.png", 379, 700 },
        { "obj-mic-condenser.png", 237, 700 }, { "obj-mic-pencil.png", 261, 700 },
        { "obj-mic-dynamic.png", 373, 700 },   { "obj-micxy-condenser.png", 298, 700 },
        { "obj-micxy-pencil.png", 383, 700 },  { "obj-micxy-dynamic.png", 309, 700 },
    };
    return list;
}

namespace
{
// The maxima start at -1, which marks an image without a visible pixel: the result is then an
// empty rectangle. Alpha above 2 of 255 counts as visible.
juce::Rectangle<int> silhouette(const juce::Image& image)
{
    const juce::Image::BitmapData src(image, juce::Image::BitmapData::readOnly);
    int x0 = image.getWidth(), y0 = image.getHeight(), x1 = -1, y1 = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (src.getPixelColour(x, y).getAlpha() > 2)
            {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    return x1 < 0 ? juce::Rectangle<int>() : juce::Rectangle<int>(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
}

// Premultiplied area average of the source rectangle [sx0, sx1) x [sy0, sy1) (fractional edges weighted).
juce::Colour areaAverage(const juce::Image::BitmapData& src, double sx0, double sx1, double sy0, double sy1)
{
    double r = 0, g = 0, b = 0, a = 0, area = 0;
    for (int y = (int)std::floor(sy0); y < (int)std::ceil(sy1); ++y)
    {
        const double wy = std::min(sy1, y + 1.0) - std::max(sy0, (double)y);
        for (int x = (int)std::floor(sx0); x < (int)std::ceil(sx1); ++x)
        {
            const double w = wy * (std::min(sx1, x + 1.0) - std::max(sx0, (double)x));
            const auto c = src.getPixelColour(x, y);
            const double alpha = c.getFloatAlpha();
            // Colours are weighted by alpha, so transparent pixels don't darken the edges: half
            // opaque red and half clear gives pure red at alpha 0.5.
            r += w * alpha * c.getFloatRed();
            g += w * alpha * c.getFloatGreen();
            b += w * alpha * c.getFloatBlue();
            a += w * alpha;
            area += w;
        }
    }
    if (a <= 0)
        return juce::Colours::transparentBlack;
    return juce::Colour::fromFloatRGBA((float)(r / a), (float)(g / a), (float)(b / a), (float)(a / area));
}
} // namespace

juce::Image fitCutout(const juce::Image& render, int width, int height)
{
    juce::Image out(juce::Image::ARGB, width, height, true);
    const auto box = silhouette(render);
    if (box.isEmpty())
        return out;
    // The tighter axis decides: a 1400 x 1000 box into 700 x 549 gets min(0.5, 0.549) = 0.5, so w
    // = 700, h = 500, left = 0 and top = 49.
    const double scale = std::min((double)width / box.getWidth(), (double)height / box.getHeight());
    const double w = box.getWidth() * scale, h = box.getHeight() * scale;
    const double left = 0.5 * (width - w), top = height - h;
    const juce::Image::BitmapData src(render, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData dst(out, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // The destination pixel's square in source pixels, clipped to the silhouette's box.
            const double sx0 = std::max(box.getX() + (x - left) / scale, (double)box.getX());
            const double sx1 = std::min(box.getX() + (x + 1 - left) / scale, (double)box.getRight());
            const double sy0 = std::max(box.getY() + (y - top) / scale, (double)box.getY());
            const double sy1 = std::min(box.getY() + (y + 1 - top) / scale, (double)box.getBottom());
            if (sx1 > sx0 && sy1 > sy0)
            {
                // areaAverage divides by the clipped area only, so a partly covered edge pixel has
                // to lose alpha here. At scale 0.5 a whole pixel spans 2 x 2 source pixels, 4 *
                // 0.25 = 1; clipped to 1 x 2 it gives 0.5.
                const double covered = (sx1 - sx0) * (sy1 - sy0) * scale * scale;
                const auto c = areaAverage(src, sx0, sx1, sy0, sy1);
                dst.setPixelColour(x, y, c.withMultipliedAlpha((float)std::min(1.0, covered)));
            }
        }
    return out;
}
} // namespace artwork
