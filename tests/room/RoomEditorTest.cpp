// The room view and the room editor as a user sees them: screenshots to look at, checked by pixel.
#include "room/RoomEditor.h"
#include "Fixture.h"
#include "shared/look/Palette.h"
#include "shared/presets/Presets.h"

#include <RoomData.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
void applyPresetNamed(RoomProcessor& proc, const char* name)
{
    const auto& bank = qx::presetsFor("QX Room");
    for (size_t i = 0; i < bank.size(); ++i)
        if (juce::String(bank[i].name) == name)
            return qx::applyPreset(proc, (int)i + 1, true);
    FAIL() << "no preset " << name;
}

juce::Image paintView(RoomView& view)
{
    view.timerCallback();
    return snapshot(view);
}

// Real room photographs, and flat-coloured stand-ins for the source and microphone pictures at their real
// sizes, so that a pixel tells which picture covers it.
constexpr uint32_t kSourceColour = 0xffff00ff, kMicColour = 0xff00ff00;

struct FlatPictures
{
    std::map<std::string, juce::MemoryBlock> blocks;

    FlatPictures()
    {
        // The library caches decoded pictures by the address of their data: an earlier fixture's freed
        // block at the same address would otherwise come back with its own colours.
        juce::ImageCache::releaseUnusedImages();
        add("objdrumkit_png", 700, 549, kSourceColour);
        add("objmiccondenser_png", 237, 700, kMicColour);
    }
    // A picture of one colour, or of two: the left half in the first, the right half in the second.
    void add(const char* name, int w, int h, uint32_t colour, uint32_t rightHalf = 0)
    {
        juce::Image image(juce::Image::ARGB, w, h, false);
        image.clear(image.getBounds(), juce::Colour(colour));
        if (rightHalf != 0)
            image.clear(image.getBounds().withTrimmedLeft(w / 2), juce::Colour(rightHalf));
        juce::MemoryOutputStream out(blocks[name], false);
        juce::PNGImageFormat().writeImageToStream(image, out);
    }
    RoomView::PictureLookup lookup()
    {
        return [this](const char* name, int& size) -> const char* {
            if (const auto it = blocks.find(name); it != blocks.end())
            {
                size = (int)it->second.getSize();
                return static_cast<const char*>(it->second.getData());
            }
            return RoomData::getNamedResource(name, size);
        };
    }
};

juce::Point<int> pixel(juce::Point<float> p) { return { (int)std::floor(p.x), (int)std::floor(p.y) }; }

// Whether a thin line or small shape of the colour passes within a pixel or two of p.
bool colourNear(const juce::Image& image, juce::Point<float> p, uint32_t colour, int tolerance = 12, int radius = 2)
{
    const auto c = pixel(p);
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
            if (nearColour(image.getPixelAt(c.x + dx, c.y + dy), colour, tolerance))
                return true;
    return false;
}
} // namespace

TEST(RoomEditor, SizesAndStacking)
{
    RoomProcessor proc;
    auto editor = makeRoomEditor(proc);
    EXPECT_EQ(editor->getWidth(), 884);
    EXPECT_EQ(editor->getHeight(), editor->panel->getHeight() + 400);
    EXPECT_EQ(editor->getHeight(), 944);
    EXPECT_EQ(editor->view.getBounds(), juce::Rectangle<int>(0, 0, 884, 400));
    EXPECT_EQ(editor->panel->getBounds(), juce::Rectangle<int>(0, 400, 884, 544));
    EXPECT_TRUE(editor->view.isTimerRunning());
}

TEST(RoomEditor, ScreenshotsOfSettingsAUserKnows)
{
    struct Shot
    {
        const char* preset; // null: the default setting
        const char* file;
    };
    for (const auto& s :
         { Shot { nullptr, "room-editor-default.png" }, Shot { "XY Overheads Room", "room-editor-xy-overheads.png" },
           Shot { "Vocal Booth", "room-editor-vocal-booth.png" },
           Shot { "Huge Warehouse", "room-editor-huge-warehouse.png" } })
    {
        SCOPED_TRACE(s.file);
        RoomProcessor proc;
        if (s.preset != nullptr)
            applyPresetNamed(proc, s.preset);
        auto editor = makeRoomEditor(proc);
        editor->view.timerCallback();
        editor->panel->timerCallback();
        const auto image = snapshot(*editor);
        savePicture(image, s.file);
        ASSERT_EQ(image.getWidth(), 884);
        ASSERT_EQ(image.getHeight(), 944);
        EXPECT_TRUE(pixelIs(image, 3, 200, qx::kBg)); // the margin beside the view's frame

        // The plan shows microphone 1 where the plan mapping puts it, in cream.
        auto& view = editor->view;
        const auto g = proc.geo();
        const auto dot = pixel(view.plan(g, view.cam(g)).at({ g.mic1X, g.mic1Y }));
        EXPECT_TRUE(pixelIs(image, dot.x, dot.y, qx::kCream, 12));
    }
}

TEST(RoomEditor, PicturesStandWhereTheirRectanglesSay)
{
    FlatPictures pictures;
    Rig rig;
    RoomView view(*rig, pictures.lookup());
    view.setSize(884, 400);
    const auto image = paintView(view);
    savePicture(image, "room-view-flat-pictures.png");

    const auto g = rig->geo();
    const auto c = view.cam(g);
    const auto src = view.sourceRect(g, c);
    std::vector<juce::Rectangle<float>> mics { view.micRect(g, c, 0), view.micRect(g, c, 1) };
    auto underMic = [&](juce::Point<float> p) {
        for (const auto& m : mics)
            if (m.expanded(2).contains(p))
                return true;
        return false;
    };
    // Inside the source rectangle its picture (2 px in from the edges, where resampling blends); outside, not.
    int checked = 0;
    for (const auto fx : { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f })
        for (const auto fy : { 0.0f, 0.5f, 1.0f })
        {
            const auto p = src.reduced(2).getRelativePoint(fx, fy);
            if (underMic(p))
                continue;
            ++checked;
            EXPECT_TRUE(pixelIs(image, pixel(p).x, pixel(p).y, kSourceColour, 8)) << fx << ", " << fy;
        }
    EXPECT_GE(checked, 10);
    for (const auto& outside :
         { src.getTopLeft() - juce::Point<float>(3, 0), src.getTopRight() + juce::Point<float>(2, 0),
           juce::Point<float>(src.getCentreX(), src.getY() - 3) })
        EXPECT_FALSE(nearColour(image.getPixelAt(pixel(outside).x, pixel(outside).y), kSourceColour, 40));

    for (const auto& m : mics)
    {
        const auto centre = pixel(m.getCentre()),
                   left = pixel(m.getCentre() - juce::Point<float>(m.getWidth() / 2 + 3, 0));
        EXPECT_TRUE(pixelIs(image, centre.x, centre.y, kMicColour, 8));
        EXPECT_FALSE(nearColour(image.getPixelAt(left.x, left.y), kMicColour, 40));
    }

    // Plan: the drum kit's outlined ellipse around the source point, hollow inside.
    const auto pl = view.plan(g, c);
    const auto s = pl.at({ g.srcX, g.srcY });
    const float rx = std::max(2.0f * pl.scale, 8.0f) / 2;
    // (A 1.5 px line between pixel centres: never fully covered, so the check allows for the blend.)
    EXPECT_TRUE(colourNear(image, { s.x + rx, s.y }, qx::kCream, 80, 1));
    EXPECT_TRUE(colourNear(image, { s.x - rx, s.y }, qx::kCream, 80, 1));
    EXPECT_FALSE(colourNear(image, { s.x + 3, s.y - 2 }, qx::kCream, 40, 1));
}

TEST(RoomEditor, MicrophonesFaceTheSource)
{
    constexpr uint32_t kLeft = 0xffff0000, kRight = 0xff0000ff;
    FlatPictures pictures;
    for (const char* name : { "objmiccondenser_png", "objmicpencil_png", "objmicdynamic_png", "objmicxycondenser_png" })
        pictures.add(name, 300, 700, kLeft, kRight);
    struct Case
    {
        const char* mics;
        int type;
        float micX; // on the source's row: 0.05 stands left of it on screen, 0.95 right
        bool mirrored;
    };
    for (const auto& k :
         { Case { "Mono", 0, 0.05f, true }, Case { "Mono", 0, 0.95f, false }, Case { "Mono", 1, 0.05f, false },
           Case { "Mono", 1, 0.95f, true }, Case { "Mono", 2, 0.05f, false }, Case { "Mono", 2, 0.95f, false },
           Case { "XY Pair", 0, 0.05f, false } })
    {
        SCOPED_TRACE(std::string(k.mics) + " type " + std::to_string(k.type) + " at " + std::to_string(k.micX));
        Rig rig;
        rig.setChoice("mics", k.mics);
        rig.set("mictype", (float)k.type);
        rig.set("m1x", k.micX);
        rig.set("m1y", 0.3f);
        RoomView view(*rig, pictures.lookup());
        view.setSize(884, 400);
        const auto image = paintView(view);
        const auto g = rig->geo();
        const auto r = view.micRect(g, view.cam(g), 0);
        const auto left = pixel(r.getRelativePoint(0.25f, 0.3f)), right = pixel(r.getRelativePoint(0.75f, 0.3f));
        EXPECT_TRUE(pixelIs(image, left.x, left.y, k.mirrored ? kRight : kLeft, 8));
        EXPECT_TRUE(pixelIs(image, right.x, right.y, k.mirrored ? kLeft : kRight, 8));
    }
}

TEST(RoomEditor, DistanceHandleMidDrag)
{
    RoomProcessor proc;
    auto editor = makeRoomEditor(proc);
    auto& view = editor->view;
    const auto g = proc.geo();
    const auto handle = view.plan(g, view.cam(g)).handle;
    const float cw = handle.getWidth() - 16, tw = std::min(cw, 22.0f);
    const int tx = (int)(handle.getX() + 8 + cw - tw / 2), ty = (int)(handle.getY() + 33);

    EXPECT_TRUE(pixelIs(paintView(view), tx + 6, ty + 3, qx::kCream, 12)); // the thumb at rest
    view.mouseDown(mouseAt(view, handle.getCentre()));
    view.mouseDrag(mouseAt(view, handle.getCentre() + juce::Point<float>(0, 40)));
    editor->panel->timerCallback();
    const auto image = snapshot(*editor);
    savePicture(image, "room-editor-distance-drag.png");
    // 40 px down draws the thumb 22 px below the track's centre, lit.
    EXPECT_TRUE(pixelIs(image, tx + 6, ty + 22 + 3, qx::kCyan, 12));
    EXPECT_FALSE(nearColour(image.getPixelAt(tx + 6, ty + 3), qx::kCyan, 40));
    view.mouseUp(mouseAt(view, handle.getCentre() + juce::Point<float>(0, 40)));
}

TEST(RoomEditor, FallbackViewWithoutPictures)
{
    Rig rig;
    RoomView view(*rig, [](const char*, int& size) -> const char* {
        size = 0;
        return nullptr;
    });
    view.setSize(884, 400);
    const auto image = paintView(view);
    savePicture(image, "room-view-no-pictures.png");
    EXPECT_FALSE(view.roomImage.isValid());

    const auto g = rig->geo();
    const auto c = view.cam(g);
    // Floor between grid lines; the background gradient above the horizon.
    const auto floor = pixel(c.project({ 5.5f, 1.5f }));
    EXPECT_TRUE(pixelIs(image, floor.x, floor.y, 0xff3a3229, 3));
    const float t = (150.0f - c.viewArea.getY()) / c.viewArea.getHeight();
    EXPECT_TRUE(
        pixelIs(image, 100, 150, juce::Colour(0xff1c2130).interpolatedWith(juce::Colour(0xff0d1017), t).getARGB(), 3));
    // The drum kit sketch's bass drum, and a microphone body at its head.
    const auto bass = pixel(view.sourceRect(g, c).getRelativePoint(0.5f, 0.68f));
    EXPECT_TRUE(pixelIs(image, bass.x, bass.y, 0xff232734, 3));
    const auto head = pixel(c.project({ g.mic2X, g.mic2Y }, g.micZ));
    EXPECT_TRUE(colourNear(image, head.toFloat(), qx::kCream));
}

TEST(RoomView, HeaderTexts)
{
    Rig rig;
    RoomView view(*rig);
    EXPECT_EQ(view.roomText(rig->geo()),
              juce::String::fromUTF8("STUDIO \xc2\xb7 NATURAL   7.0 x 5.0 x 3.2 m   RT60 0.42 s"));
    EXPECT_EQ(view.micText(rig->geo()), "L 2.9 m   R 2.9 m   H 1.8 m");

    rig.setChoice("room", "Booth");
    rig.set("size", 76);
    rig.setChoice("mics", "XY Pair");
    EXPECT_TRUE(view.roomText(rig->geo())
                    .startsWith(juce::String::fromUTF8("BOOTH \xc2\xb7 NATURAL   2.7 x 2.3 x 1.9 m   RT60 ")));
    EXPECT_TRUE(view.micText(rig->geo()).startsWith("MIC "));
    EXPECT_FALSE(view.micText(rig->geo()).contains(" R "));
}

TEST(RoomView, SizedCopies)
{
    Rig rig;
    RoomView view(*rig);
    struct Case
    {
        float width, scale;
        int expected; // pixel width of the copy
    };
    for (const auto& k : { Case { 100, 1, 104 }, Case { 100, 2, 200 }, Case { 1000, 1, 700 }, Case { 0, 1, 8 },
                           Case { std::numeric_limits<float>::quiet_NaN(), 1, 8 }, Case { 1e30f, 1, 700 } })
    {
        const auto image = view.sized("objdrumkit_png", k.width, k.scale);
        EXPECT_EQ(image.getWidth(), k.expected) << k.width << " x " << k.scale;
        // The halvings round down, so the height may lose a pixel against the picture's own aspect.
        EXPECT_NEAR(image.getHeight(), k.expected * 549.0f / 700.0f, 1.0f) << k.width << " x " << k.scale;
    }
    EXPECT_FALSE(view.sized("nothing_png", 100, 1).isValid());

    // Emptied wholesale: never above 61 copies, the 62nd distinct one starts afresh.
    view.cache.clear();
    for (int i = 1; i <= 61; ++i)
        view.sized("objdrumkit_png", 8.0f * (float)i, 1);
    EXPECT_EQ(view.cache.size(), 61u);
    view.sized("objdrumkit_png", 8.0f * 62, 1);
    EXPECT_EQ(view.cache.size(), 1u);
}

TEST(RoomView, BadValuesAndSizesPaintAndDragSafely)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const char* positions[] = { "sx", "sy", "m1x", "m1y", "m2x", "m2y" };
    for (const char* id : RoomProcessor::kIds)
        for (const float bad : { nan, inf, -inf, 1e9f, -1e9f })
        {
            SCOPED_TRACE(std::string(id) + " = " + std::to_string(bad));
            Rig rig;
            RoomView view(*rig);
            view.setSize(884, 400);
            rig->tree.getRawParameterValue(id)->store(bad);
            paintView(view);
            const auto g = rig->geo();
            const auto pl = view.plan(g, view.cam(g));
            for (const auto& start : { pl.handle.getCentre(), pl.at({ g.srcX, g.srcY }), juce::Point<float>(442, 280) })
            {
                view.mouseDown(mouseAt(view, start));
                view.mouseDrag(mouseAt(view, start + juce::Point<float>(30, 50)));
                view.mouseUp(mouseAt(view, start + juce::Point<float>(30, 50)));
            }
            for (const char* p : positions)
            {
                if (std::string(p) != id)
                {
                    EXPECT_TRUE(rig.get(p) >= 0.0f && rig.get(p) <= 1.0f) << p;
                }
            }
        }

    // No size at all, and a sliver: a host shrinks the window in the middle of a drag of the source, in the
    // picture and in the plan.
    for (const auto& size : { juce::Point<int>(0, 0), juce::Point<int>(3, 900) })
        for (const bool inPlan : { false, true })
        {
            SCOPED_TRACE(juce::String(size.x) + "x" + juce::String(size.y) + (inPlan ? " plan" : " picture"));
            Rig rig;
            GestureLog log(*rig);
            RoomView view(*rig);
            view.setSize(884, 400);
            const auto g0 = rig->geo();
            const auto c0 = view.cam(g0);
            const auto start = inPlan ? view.plan(g0, c0).at({ g0.srcX, g0.srcY })
                                      : view.sourceRect(g0, c0).getCentre();
            view.mouseDown(mouseAt(view, start));
            ASSERT_EQ(view.dragId, RoomView::kSource);
            view.setSize(size.x, size.y);
            view.timerCallback();
            juce::Image image(juce::Image::ARGB, 16, 16, true);
            juce::Graphics g(image);
            view.paint(g);
            for (const auto& to :
                 { juce::Point<float>(2, 300), juce::Point<float>(1, 1), juce::Point<float>(-40, 2000) })
                view.mouseDrag(mouseAt(view, to));
            view.mouseUp(mouseAt(view, { 2, 300 }));
            EXPECT_EQ(log.begins, log.ends);
            EXPECT_FALSE(log.begins.empty());
            for (const char* p : positions)
                EXPECT_TRUE(std::isfinite(rig.get(p)) && rig.get(p) >= 0.0f && rig.get(p) <= 1.0f) << p;
        }
}

// A host may send any value. Every reader on the message thread reads a parameter as the engine does: a
// value that is not a number as the default, one out of range clamped to the nearest item.
TEST(RoomView, ReadsParametersAsTheEngineDoes)
{
    struct Case
    {
        const char* id;
        float raw;
        const char* roomShown; // the header's room
        bool patternMatters;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    for (const auto& k : { Case { "room", nan, "STUDIO", true }, Case { "room", -inf, "STUDIO", true },
                           Case { "room", 1e9f, "WAREHOUSE", true }, Case { "mictype", 5e9f, "STUDIO", false },
                           Case { "mictype", nan, "STUDIO", true }, Case { "mics", 3e9f, "STUDIO", true } })
    {
        SCOPED_TRACE(juce::String(k.id) + " = " + juce::String(k.raw));
        Rig rig;
        auto editor = makeRoomEditor(*rig);
        rig->tree.getRawParameterValue(k.id)->store(k.raw);
        const auto g = rig->geo();
        EXPECT_TRUE(editor->view.roomText(g).startsWith(k.roomShown)) << editor->view.roomText(g);
        const int engineRoom = juce::String(k.roomShown) == "STUDIO" ? 1 : 4;
        EXPECT_EQ(editor->view.cam(g).horizonY, RoomCamera::make(g, engineRoom, 884, 400).horizonY);
        bool found = false;
        for (const auto& rule : editor->panel->enableWhen)
            if (rule.paramID == "pattern")
            {
                found = true;
                EXPECT_EQ(rule.enabled(), k.patternMatters);
                EXPECT_EQ(rule.enabled(), !g.cardioid || rig->valueOf("pattern") > 0.5f);
            }
        EXPECT_TRUE(found);
    }
}

// A view of another shape than the plug-in's own (a host decides the editor's size): the photograph fills its
// width and the rest of the view is the window's background, never black.
TEST(RoomView, ATallViewShowsTheBackgroundAroundThePhotograph)
{
    Rig rig;
    RoomView view(*rig);
    view.setSize(400, 600);
    view.timerCallback();
    const auto image = snapshot(view);
    savePicture(image, "room-view-tall.png");
    const auto c = view.cam(rig->geo());
    for (const int y : { (int)c.img.getY() - 10, (int)c.img.getBottom() + 10 })
        EXPECT_TRUE(pixelIs(image, 40, y, qx::kBg)) << y;
    EXPECT_FALSE(pixelIs(image, 200, (int)c.img.getCentreY(), qx::kBg));
}

namespace
{
void copyArea(juce::Image& to, const juce::Image& from, juce::Rectangle<int> area)
{
    area = area.getIntersection(to.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            to.setPixelAt(x, y, from.getPixelAt(x, y));
}

int differingPixels(const juce::Image& a, const juce::Image& b)
{
    int n = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            n += a.getPixelAt(x, y) != b.getPixelAt(x, y) ? 1 : 0;
    return n;
}
} // namespace

// The timers repaint only what changed. What the timers draw (the room view, the meter) must look after
// each tick as a full repaint makes it look, pixel for pixel, when only the areas the timers asked for are
// painted anew; a tick in which nothing changed asks for nothing. (The panel's knobs and selectors repaint
// themselves when their values change, as JUCE's controls do.)
TEST(RoomEditor, RepaintingOnlyWhatChangedShowsWhatAFullRepaintShows)
{
    Rig rig;
    auto editor = makeRoomEditor(*rig);
    auto& view = editor->view;
    auto& panel = *editor->panel;
    view.timerCallback();
    panel.timerCallback();
    auto screen = snapshot(*editor);
    const juce::Rectangle<int> timerAreas[] = { view.getBounds(), panel.meterArea() + panel.getPosition() };

    const auto g0 = rig->geo();
    const auto sourceAt = view.sourceRect(g0, view.cam(g0)).getCentre();
    struct Step
    {
        const char* what;
        std::function<void()> change;
        bool changes;
        int ticks = 1;
    };
    const Step steps[] = {
        { "idle", [] {}, false },
        { "idle again", [] {}, false },
        { "meter jumps up", [&] { rig->outputMeterDb.store(-12.0f); }, true },
        { "meter falls back", [&] { rig->outputMeterDb.store(-100.0f); }, true, 3 },
        { "press on the source", [&] { view.mouseDown(mouseAt(view, sourceAt)); }, true },
        { "drag it", [&] { view.mouseDrag(mouseAt(view, sourceAt + juce::Point<float>(60, 25))); }, true },
        { "let go", [&] { view.mouseUp(mouseAt(view, sourceAt + juce::Point<float>(60, 25))); }, true },
        { "a preset", [&] { qx::applyPreset(*rig, 5, true); }, true },
        { "another room", [&] { rig.set("room", 3); }, true },
        { "bypass", [&] { rig.set("bypass", 1); }, true },
        { "a host's value that is not a number",
          [&] { rig->tree.getRawParameterValue("sx")->store(std::numeric_limits<float>::quiet_NaN()); }, true },
        { "the meter settles", [] {}, true, 60 },
        { "idle at last", [] {}, false },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.what);
        step.change();
        bool viewAsked = false, panelAsked = false;
        for (int t = 0; t < step.ticks; ++t)
        {
            const int asked = view.framesAsked;
            view.timerCallback();
            panel.timerCallback();
            viewAsked |= view.framesAsked != asked;
            panelAsked |= !panel.timerRepaints.isEmpty();
            const auto fresh = snapshot(*editor);
            if (view.framesAsked != asked)
                copyArea(screen, fresh, view.getBounds());
            for (const auto& area : panel.timerRepaints)
                copyArea(screen, fresh, area + panel.getPosition());
            for (const auto& area : timerAreas)
            {
                auto shown = screen.getClippedImage(area).createCopy(), full = fresh.getClippedImage(area).createCopy();
                const int differing = differingPixels(shown, full);
                EXPECT_EQ(differing, 0) << "in " << area.toString();
                if (differing != 0)
                {
                    savePicture(shown, "repaint-partial.png");
                    savePicture(full, "repaint-full.png");
                }
            }
            screen = fresh;
        }
        EXPECT_EQ(viewAsked || panelAsked, step.changes);
    }
}
