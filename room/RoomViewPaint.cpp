// Painting the room view: photograph, sound paths, the pictures in depth order, plan, handle and header.
#include "room/RoomFallbacks.h"
#include "room/RoomView.h"
#include "shared/look/Palette.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
juce::Font font(float height, bool bold = false)
{
    return juce::Font(juce::FontOptions(height, bold ? juce::Font::bold : juce::Font::plain));
}

juce::String fixed(float v, int decimals) { return juce::String(v, decimals); }
} // namespace

// Builds the picture's name from two choices: room 1 with surface 1 gives "roomstudionatural_jpg".
// Both choices index fixed arrays, so their limits must match the array lengths. The scaled copy
// is dropped because paintBackground checks it by size alone and would otherwise go on showing the
// previous room.
void RoomView::loadRoom()
{
    static const char* const rn[5] = { "booth", "studio", "wood", "stone", "warehouse" };
    static const char* const sn[3] = { "dead", "natural", "live" };
    const auto name = juce::String("room") + rn[choice("room", 0, 4)] + sn[choice("surface", 0, 2)] + "_jpg";
    roomImage = picture(name.toRawUTF8());
    roomScaled = {};
}

// Returns the named picture scaled to about the width it covers on screen, from a cache where
// possible. An unknown picture gives an invalid image, which the callers take as the sign to draw
// a fallback.
juce::Image RoomView::sized(const char* name, float width, float scale)
{
    const auto full = picture(name);
    if (!full.isValid())
        return {};
    // Device pixels are rounded up to a multiple of 8, so small size changes during a drag share
    // one cached copy. A width of 50 at scale 1.5 is 75 pixels, which makes 10 steps and a copy 80
    // pixels wide. The cap keeps the cast to int in range, and a zero, negative or NaN width falls
    // through to 8 pixels.
    const float steps = width * scale / 8.0f;
    const int n = steps > 0 ? (int)std::ceil(std::min(steps, 1.0e6f)) : 0;
    const int tw = n > 0 ? std::min(8 * n, full.getWidth()) : 8;
    const auto key = juce::String(name) + "@" + juce::String(tw);
    if (const auto it = cache.find(key); it != cache.end())
        return it->second;

    // Large reductions go by halves, so that fine detail is averaged rather than skipped, and one
    // last step reaches the exact width. From 1024 to 80 the widths are 512, 256, 128 and then 80.
    constexpr auto high = juce::Graphics::highResamplingQuality;
    auto image = full;
    while (image.getWidth() >= 2 * tw)
        image = image.rescaled(image.getWidth() / 2, std::max(image.getHeight() / 2, 1), high);
    if (image.getWidth() != tw)
        image = image.rescaled(
            tw, std::max(juce::roundToInt((float)tw * (float)image.getHeight() / (float)image.getWidth()), 1), high);
    // The whole cache is emptied once it holds 61 copies, which bounds its memory while the view
    // is being resized. Images share their pixels by reference count, so copies already handed out
    // stay valid.
    if (cache.size() >= 61)
        cache.clear();
    cache[key] = image;
    return image;
}

// Draws from back to front. The background, sound paths, objects and top shade are clipped to the
// rounded view; the border, plan, handle and header come after the clip is restored and lie over
// them. The geometry is read once here and handed down, so all the layers agree within a frame.
void RoomView::paint(juce::Graphics& g)
{
    const auto geo = proc.geo();
    const auto c = cam(geo);
    const auto& area = c.viewArea;

    g.saveState();
    juce::Path clip;
    clip.addRoundedRectangle(area, 10.0f);
    g.reduceClipRegion(clip);
    paintBackground(g, geo, c);

    const auto src = source(geo);
    for (int i = 0; i < shownMics(geo); ++i)
    {
        // Each twelfth of the way is projected on its own instead of just the two ends. The paths
        // come before the objects, so the pictures cover their ends.
        juce::Path path;
        path.startNewSubPath(c.project(src));
        for (int k = 1; k <= 12; ++k)
            path.lineTo(c.project(src + (mic(geo, i) - src) * ((float)k / 12.0f)));
        g.setColour(qx::withAlpha(qx::kCyan, 0x80));
        g.strokePath(path, juce::PathStrokeType(2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
    paintObjects(g, geo, c);

    // Darkens the top 46 pixels, fading to nothing, so that the header text stays readable over a
    // bright photograph.
    g.setGradientFill(juce::ColourGradient(juce::Colours::black.withAlpha((juce::uint8)0xa6), area.getX(), area.getY(),
                                           juce::Colours::transparentBlack, area.getX(), area.getY() + 46.0f, false));
    g.fillRect(area.withHeight(46.0f));
    g.restoreState();

    g.setColour(qx::withAlpha(qx::kCream, 0x40));
    g.drawRoundedRectangle(area, 10.0f, 1.0f);
    const auto pl = plan(geo, c);
    paintPlan(g, geo, pl);
    paintHandle(g, geo, pl);
    paintHeader(g, geo, c);
}

void RoomView::paintBackground(juce::Graphics& g, const Geo& geo, const Cam& c)
{
    const auto& area = c.viewArea;
    if (roomImage.isValid())
    {
        // Stretched once per size at the display's pixel density; every frame after that is a copy.
        const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
        // The picture's rectangle in device pixels. A change in that rectangle or in the display's
        // density makes the stored copy stale.
        const auto key = c.img * scale;
        if (!roomScaled.isValid() || roomScaledKey != key)
        {
            const int w = juce::roundToInt(area.getWidth() * scale), h = juce::roundToInt(area.getHeight() * scale);
            roomScaled = juce::Image(juce::Image::RGB, std::max(w, 1), std::max(h, 1), true);
            juce::Graphics sg(roomScaled);
            // A view taller than the picture shows the window's background above and below it.
            sg.fillAll(juce::Colour(qx::kBg));
            sg.addTransform(juce::AffineTransform::scale(scale));
            sg.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
            // The copy's origin is the corner of the view, so the picture's rectangle is shifted
            // by the view's position.
            sg.drawImage(roomImage, c.img - area.getPosition(), juce::RectanglePlacement::stretchToFit);
            roomScaledKey = key;
        }
        // The drawn size is worked back from the stored pixels rather than taken from the area,
        // which keeps one stored pixel to one screen pixel. A width of 401 at scale 1.25 rounds to
        // 501 pixels and is drawn 400.8 wide.
        g.drawImage(roomScaled,
                    area.withSize((float)roomScaled.getWidth() / scale, (float)roomScaled.getHeight() / scale),
                    juce::RectanglePlacement::stretchToFit);
        return;
    }

    // Without a photograph the room is drawn: a gradient for the walls and the four floor corners
    // joined through the camera.
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff1c2130), area.getX(), area.getY(), juce::Colour(0xff0d1017),
                                           area.getX(), area.getBottom(), false));
    g.fillRect(area);
    const float W = geo.width, D = geo.depth;
    juce::Path floor;
    floor.startNewSubPath(c.project({ 0, 0 }));
    floor.lineTo(c.project({ W, 0 }));
    floor.lineTo(c.project({ W, D }));
    floor.lineTo(c.project({ 0, D }));
    floor.closeSubPath();
    g.setColour(juce::Colour(0xff3a3229));
    g.fillPath(floor);
    // Grid lines lie one metre apart, counted from the zero walls, so a room 4.5 m wide gets lines
    // at 0, 1, 2, 3 and 4.
    g.setColour(qx::withAlpha(qx::kCream, 0x12));
    // Bounded so that no parameter value can make the loop run away.
    for (int x = 0; (float)x <= W && x <= 1000; ++x)
        g.drawLine({ c.project({ (float)x, 0 }), c.project({ (float)x, D }) }, 1.0f);
    for (int y = 0; (float)y <= D && y <= 1000; ++y)
        g.drawLine({ c.project({ 0, (float)y }), c.project({ W, (float)y }) }, 1.0f);
}

// Paints the farthest object first so that nearer ones cover it. The stable sort keeps objects at
// equal depth in the order they were added, which puts a microphone over the source. Ids count
// microphones from 1, while mic() and micRect() count from 0.
void RoomView::paintObjects(juce::Graphics& g, const Geo& geo, const Cam& c)
{
    struct Obj
    {
        int32_t id;
        float depth;
    };
    std::vector<Obj> objs { { kSource, c.depthOf(source(geo)) } };
    for (int i = 1; i <= shownMics(geo); ++i)
        objs.push_back({ i, c.depthOf(mic(geo, i - 1)) });
    std::stable_sort(objs.begin(), objs.end(), [](const Obj& a, const Obj& b) { return a.depth > b.depth; });

    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    for (const auto& o : objs)
        if (o.id == kSource)
            paintSource(g, geo, c, scale);
        else
            paintMic(g, geo, c, o.id, scale);
}

void RoomView::paintSource(juce::Graphics& g, const Geo& geo, const Cam& c, float scale)
{
    const auto r = sourceRect(geo, c);
    g.setColour(juce::Colours::black.withAlpha((juce::uint8)0x59));
    // The shadow is centred on the bottom edge: for a picture 100 high it reaches from 8 above
    // that edge to 8 below. Painted first, its upper half disappears behind the picture.
    g.fillEllipse(r.getX(), r.getBottom() - 0.08f * r.getHeight(), r.getWidth(), 0.16f * r.getHeight());

    const bool dragged = dragId == kSource;
    const auto image = sized(sourcePicture(), r.getWidth(), scale);
    if (image.isValid())
    {
        // Images are drawn with the alpha of the current colour, which is still that of the
        // shadow. Without this reset the picture would be translucent.
        g.setOpacity(1.0f);
        g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
        g.drawImage(image, r, juce::RectanglePlacement::stretchToFit);
    }
    else
        drawFallbackSource(g, r, choice("source", 0, 5) == 0, dragged);

    if (dragged)
    {
        g.setColour(qx::withAlpha(qx::kCyan, 0xcc));
        g.drawRoundedRectangle(r.expanded(3.0f), 4.0f, 1.2f);
    }
}

void RoomView::paintMic(juce::Graphics& g, const Geo& geo, const Cam& c, int id, float scale)
{
    const auto m = mic(geo, id - 1);
    const auto floor = c.project(m), top = c.project(m, micDrawnHeight(geo));
    const auto r = micRect(geo, c, id - 1);
    g.setColour(juce::Colours::black.withAlpha((juce::uint8)0x59));
    g.fillEllipse(juce::Rectangle<float>(1.1f * r.getWidth(), 0.22f * r.getWidth()).withCentre(floor));

    const bool dragged = dragId == id;
    const int type = choice("mictype", 0, 2);
    const auto image = sized(micPicture(geo), r.getWidth(), scale);
    if (image.isValid())
    {
        // Microphones turn their heads towards the source; an XY pair and a dynamic stand face the camera.
        const bool sourceRight = c.project(source(geo)).x > floor.x;
        // The last comparison covers two pictures that face opposite ways. With the source on the
        // right, type 0 is mirrored and type 1 is not; with the source on the left it is the
        // reverse.
        const bool mirrored = geo.micMode != 1 && type != 2 && (type == 0) == sourceRight;
        // The two axes get separate factors because the cached copy's pixel size is rounded and
        // seldom matches the rectangle exactly.
        const float sx = r.getWidth() / (float)image.getWidth(), sy = r.getHeight() / (float)image.getHeight();
        // A negative x scale lays the picture out to the left of the origin, so the mirrored case
        // is moved to the right edge. In a rectangle from 100 to 140, the picture's left edge
        // lands on 140 and its right edge on 100.
        const auto t = mirrored ? juce::AffineTransform::scale(-sx, sy).translated(r.getRight(), r.getY())
                                : juce::AffineTransform::scale(sx, sy).translated(r.getX(), r.getY());
        g.setOpacity(1.0f);
        g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
        g.drawImageTransformed(image, t);
    }
    else
        drawFallbackMic(g, floor, top, r, type == 1, dragged);

    if (dragged)
    {
        g.setColour(qx::withAlpha(qx::kCyan, 0xcc));
        g.drawRoundedRectangle(r.expanded(3.0f), 4.0f, 1.2f);
    }
    if (geo.micMode == 0)
    {
        g.setColour(juce::Colour(qx::kCream));
        g.setFont(font(11.0f, true));
        g.drawText(id == 1 ? "L" : "R", juce::Rectangle<float>(floor.x - 8.0f, floor.y + 3.0f, 16.0f, 14.0f),
                   juce::Justification::centred, true);
    }
}

void RoomView::paintPlan(juce::Graphics& g, const Geo& geo, const Plan& pl)
{
    g.setColour(juce::Colours::black.withAlpha((juce::uint8)0x8c));
    g.fillRoundedRectangle(pl.box, 6.0f);
    g.setColour(qx::withAlpha(qx::kCream, 0x80));
    g.drawRect(pl.rect, 1.0f);

    const auto src = pl.at(source(geo));
    g.setColour(qx::withAlpha(qx::kCyan, 0x99));
    for (int i = 0; i < shownMics(geo); ++i)
        g.drawLine({ src, pl.at(mic(geo, i)) }, 1.0f);

    // Source markers are sized in metres times the plan's scale, with a smallest size in pixels so
    // that they stay visible in a large room. The ellipse is 20 by 17 at 10 pixels per metre, but
    // 8 by 7 at 3.
    const float s = pl.scale;
    g.setColour(juce::Colour(dragId == kSource ? qx::kCyan : qx::kCream));
    switch (choice("source", 0, 5))
    {
    case 0:
        g.drawEllipse(juce::Rectangle<float>(std::max(2.0f * s, 8.0f), std::max(1.7f * s, 7.0f)).withCentre(src), 1.5f);
        break;
    case 1:
        g.fillRect(juce::Rectangle<float>(std::max(0.7f * s, 6.0f), std::max(0.3f * s, 3.0f)).withCentre(src));
        break;
    default:
    {
        const float d = std::max(0.6f * s, 7.0f);
        g.fillEllipse(juce::Rectangle<float>(d, d).withCentre(src));
    }
    }
    for (int i = 1; i <= shownMics(geo); ++i)
    {
        g.setColour(juce::Colour(dragId == i ? qx::kCyan : qx::kCream));
        g.fillEllipse(juce::Rectangle<float>(6.0f, 6.0f).withCentre(pl.at(mic(geo, i - 1))));
    }

    // Marks the camera just outside the plan's lower left corner, with the triangle opening up and
    // to the right into the room.
    const juce::Point<float> q { pl.rect.getX() - 2.0f, pl.rect.getBottom() + 2.0f };
    juce::Path camera;
    camera.addTriangle(q, q + juce::Point<float>(16.0f, -4.0f), q + juce::Point<float>(4.0f, -16.0f));
    g.setColour(qx::withAlpha(qx::kCyan, 0x80));
    g.fillPath(camera);

    g.setColour(qx::withAlpha(qx::kCream, 0x66));
    g.setFont(font(9.0f));
    g.drawText("PLAN", juce::Rectangle<float>(pl.rect.getX(), pl.rect.getY() - 12.0f, pl.rect.getWidth(), 10.0f),
               juce::Justification::centredLeft, true);
}

void RoomView::paintHandle(juce::Graphics& g, const Geo& geo, const Plan& pl)
{
    const auto& b = pl.handle;
    g.setColour(juce::Colours::black.withAlpha((juce::uint8)0x8c));
    g.fillRoundedRectangle(b, 6.0f);

    // The box keeps 8 pixels free on each side and gives the slider up to 22 of the rest. A box
    // 120 wide leaves 104: 82 for text and 22 for the slider. In a very narrow box the slider
    // takes what there is and the text width falls to zero.
    const float cw = std::max(b.getWidth() - 16.0f, 0.0f), tw = std::min(cw, 22.0f);
    const float tx = b.getX() + 8.0f + cw - tw / 2.0f, ty = b.getY() + 33.0f;
    const float textX = b.getX() + 8.0f, textW = cw - tw;
    const bool dragged = dragId == kHandle;

    g.setColour(qx::withAlpha(qx::kCream, 0x80));
    g.setFont(font(9.0f));
    g.drawText("MIC DISTANCE", juce::Rectangle<float>(textX, b.getY() + 6.0f, textW, 12.0f),
               juce::Justification::centredLeft, true);

    // The same centroid distance from which beginHandleDrag starts, so the number shown is the one
    // being dragged.
    juce::Point<float> centroid;
    const int n = shownMics(geo);
    for (int i = 0; i < n; ++i)
        centroid += mic(geo, i) / (float)n;
    g.setColour(juce::Colour(dragged ? qx::kCyan : qx::kCream));
    g.setFont(font(17.0f, true));
    g.drawText(fixed(centroid.getDistanceFrom(source(geo)), 1) + " m",
               juce::Rectangle<float>(textX, b.getY() + 18.0f, textW, 24.0f), juce::Justification::centredLeft, true);

    g.setColour(qx::withAlpha(qx::kCream, 0x73));
    g.setFont(font(9.0f));
    g.drawText(juce::String::fromUTF8("\xe2\x96\xb2 closer  \xe2\x96\xbc farther"),
               juce::Rectangle<float>(textX, b.getY() + 42.0f, textW, 18.0f), juce::Justification::centredLeft, true);

    g.setColour(qx::withAlpha(qx::kCream, 0x40));
    g.fillRoundedRectangle(tx - 2.0f, ty - 27.0f, 4.0f, 54.0f, 2.0f);
    g.setColour(qx::withAlpha(qx::kCream, 0x59));
    g.fillRect(tx - 8.0f, (float)(int)ty, 16.0f, 1.0f);

    // The grip follows the pointer during a drag and sits in the middle otherwise. Its travel of
    // 22 plus half its height of 5 makes 27, exactly half the track, so it never leaves the track.
    const float d = dragged ? std::clamp(dragDy, -22.0f, 22.0f) : 0.0f;
    g.setColour(juce::Colour(dragged ? qx::kCyan : qx::kCream));
    g.fillRoundedRectangle(tx - 10.0f, ty + d - 5.0f, 20.0f, 10.0f, 3.0f);
    g.setColour(qx::withAlpha(qx::kBg, 0xb2));
    g.fillRect(tx - 6.0f, (float)(int)(ty + d), 12.0f, 1.0f);
}

// The surface words must keep the order of those in loadRoom, since the same choice indexes both
// lists.
juce::String RoomView::roomText(const Geo& g) const
{
    static const char* const sn[3] = { "DEAD", "NATURAL", "LIVE" };
    return juce::String(RoomProcessor::room(choice("room", 0, 4)).name).toUpperCase() +
           juce::String::fromUTF8(" \xc2\xb7 ") + sn[choice("surface", 0, 2)] + "   " + fixed(g.width, 1) + " x " +
           fixed(g.depth, 1) + " x " + fixed(g.height, 1) + " m   RT60 " + fixed(g.rt60[1], 2) + " s";
}

// A spaced pair gets one distance for each microphone, as in "L 1.2 m   R 1.4 m   H 1.5 m". Other
// modes show the first microphone's distance alone, after "MIC".
juce::String RoomView::micText(const Geo& g) const
{
    const bool spaced = g.micMode == 0;
    auto text = juce::String(spaced ? "L " : "MIC ") + fixed(micDistance(g, 0), 1) + " m";
    if (spaced)
        text << "   R " << fixed(micDistance(g, 1), 1) << " m";
    return text + "   H " + fixed(g.micZ, 1) + " m";
}

void RoomView::paintHeader(juce::Graphics& g, const Geo& geo, const Cam& c)
{
    const auto& area = c.viewArea;
    // Width and height are held at zero or more, so a view smaller than its margins gives an empty
    // strip instead of a negative one.
    const juce::Rectangle<float> hd { area.getX() + 16.0f, area.getY() + 8.0f, std::max(area.getWidth() - 32.0f, 0.0f),
                                      std::min(std::max(area.getHeight() - 16.0f, 0.0f), 20.0f) };
    g.setFont(font(13.0f, true));
    g.setColour(juce::Colour(qx::kCream));
    g.drawText(roomText(geo), hd, juce::Justification::centredLeft, true);
    g.setColour(juce::Colour(qx::kCyan));
    g.drawText(micText(geo), hd, juce::Justification::centredRight, true);
    if (proc.valueOf("bypass") > 0.5f)
    {
        g.setColour(juce::Colour(qx::kBlue));
        g.drawText("BYPASS", hd.translated(0.0f, 22.0f), juce::Justification::centred, true);
    }
}
