// Where the room view puts things and what a click hits.
#include "room/RoomView.h"
#include "Fixture.h"

#include <gtest/gtest.h>

namespace
{
// A room view of the natural size over a processor at its defaults (Studio, 100 %).
struct ViewRig
{
    ViewRig(int w = 884, int h = 400) { view.setSize(w, h); }
    // Built before the view, which takes the processor from it, and destroyed after it, so these
    // two members must stay in this order.
    Rig rig;
    RoomView view { *rig };
    RoomView::Geo geo() { return rig->geo(); }
    RoomView::Cam cam() { return view.cam(rig->geo()); }
    int hit(juce::Point<float> p)
    {
        // A throwaway for the flag that hitAt reports through its second argument; callers that
        // need to know whether the plan took the click call hitAt themselves.
        bool inPlan = false;
        return view.hitAt(p, inPlan);
    }
};

void expectRect(juce::Rectangle<float> r, float x, float y, float w, float h, float tol, const char* what)
{
    EXPECT_NEAR(r.getX(), x, tol) << what;
    EXPECT_NEAR(r.getY(), y, tol) << what;
    EXPECT_NEAR(r.getWidth(), w, tol) << what;
    EXPECT_NEAR(r.getHeight(), h, tol) << what;
}
} // namespace

// Pins the whole chain from view size to camera, pictures and plan in pixels, then checks that
// both mappings from screen to floor undo their projections. The figures depend on each other, so
// a change to the camera moves nearly all of them.
TEST(RoomView, StudioWorkedExample)
{
    ViewRig v;
    const auto g = v.geo();
    const auto c = v.cam();
    expectRect(c.viewArea, 10, 6, 864, 388, 1e-4f, "view area");
    // Wider than tall at 3:2, the picture fills the width of the view area, and its 576 px of
    // height run past the 388 px available at both top and bottom.
    expectRect(c.img, 10, -122.56f, 864, 576, 0.01f, "picture");
    EXPECT_FLOAT_EQ(c.pos.x, -2.1f);
    EXPECT_FLOAT_EQ(c.pos.y, 6.5f);
    EXPECT_FLOAT_EQ(c.eye, 1.5f);
    EXPECT_NEAR(c.focal, 547.2f, 1e-3f);
    EXPECT_FLOAT_EQ(c.cx, 442.0f);
    EXPECT_NEAR(c.horizonY, 166.92f, 0.01f);

    struct Point
    {
        float x, y, sx, sy;
    };
    // The camera at (-2.1, 6.5) looks straight at the corner (7, 0), so that corner and (3.5,
    // 2.5), on the same line, both land on cx = 442. Height on screen is horizonY + focal * eye /
    // depth: for (3.5, 2.5) that is 166.92 + 547.2 * 1.5 / 6.88, about 286.2.
    for (const auto& p :
         { Point { 7, 0, 442, 240.32f }, Point { 3.5f, 2.5f, 442, 286.19f }, Point { 3.5f, 1.5f, 382.34f, 276.9f } })
    {
        const auto s = c.project({ p.x, p.y });
        EXPECT_NEAR(s.x, p.sx, 0.02f) << p.x << ", " << p.y;
        EXPECT_NEAR(s.y, p.sy, 0.02f) << p.x << ", " << p.y;
    }
    EXPECT_NEAR(c.project({ 0, 0 }).x, 36.24f, 0.02f);
    EXPECT_NEAR(c.project({ 7, 5 }).x, 710.99f, 0.02f);
    // Depth is measured along the viewing direction, not as the straight distance: from the camera
    // (3.5, 1.5) is 7.51 m away but only 7.46 m deep.
    EXPECT_NEAR(c.depthOf({ 3.5f, 1.5f }), 7.46f, 0.01f);
    EXPECT_NEAR(c.depthOf({ 3.5f, 2.5f }), 6.88f, 0.01f);

    // The drum kit picture is 700 x 549.
    expectRect(v.view.sourceRect(g, c), 309.02f, 165.35f, 146.64f, 115.01f, 0.02f, "source");

    const auto pl = v.view.plan(g, c);
    // At 19.2 px per metre the 7 x 5 m room becomes 134.4 x 96 px. The box adds 6 px on each side,
    // and the handle has the box's width and ends 18 px above it.
    EXPECT_NEAR(pl.scale, 19.2f, 1e-4f);
    expectRect(pl.rect, 727.6f, 286, 134.4f, 96, 1e-3f, "plan");
    expectRect(pl.box, 721.6f, 280, 146.4f, 108, 1e-3f, "plan box");
    expectRect(pl.handle, 721.6f, 196, 146.4f, 66, 1e-3f, "handle");

    const auto back = c.floorAt(c.project({ 3.5f, 1.5f }));
    ASSERT_TRUE(back.has_value());
    EXPECT_NEAR(back->x, 3.5f, 1e-3f);
    EXPECT_NEAR(back->y, 1.5f, 1e-3f);
    // Unlike the camera's floorAt, the plan's returns a plain point with no empty case, since a
    // flat scaling has no horizon.
    const auto fromPlan = pl.floorAt(pl.at({ 3.5f, 1.5f }));
    EXPECT_NEAR(fromPlan.x, 3.5f, 1e-4f);
    EXPECT_NEAR(fromPlan.y, 1.5f, 1e-4f);
}

TEST(RoomView, NearTheHorizonTheFloorEnds)
{
    // At the natural size the focal length is above 400 px: 4 px below the horizon is too flat to say where.
    ViewRig big;
    const auto c = big.cam();
    // The limit lies between 5.4 and 5.6 px. A hundredth of the focal length, 547.2 / 100 = 5.47
    // px, fits both results, and a point raised to 4 px below the horizon still falls short of it.
    for (const float dy : { -80.0f, -1.0f, 0.0f, 3.0f, 5.4f })
        EXPECT_FALSE(c.floorAt({ 442, c.horizonY + dy }).has_value()) << dy;
    EXPECT_TRUE(c.floorAt({ 442, c.horizonY + 5.6f }).has_value());

    // In a smaller view a point above the horizon reads as lying 4 px below it: the depth stops growing there,
    // the sideways position still follows.
    ViewRig small(400, 300);
    const auto s = small.cam();
    // The checks below need a focal length under 400 px; with a longer one, 4 px below the horizon
    // would already count as too flat and the results would be empty.
    ASSERT_LT(s.focal, 400.0f);
    const auto above = s.floorAt({ 150, s.horizonY - 50 }), at4 = s.floorAt({ 150, s.horizonY + 4 });
    const auto aside = s.floorAt({ 250, s.horizonY - 50 });
    ASSERT_TRUE(above && at4 && aside);
    EXPECT_NEAR(above->x, at4->x, 1e-4f);
    EXPECT_NEAR(above->y, at4->y, 1e-4f);
    // Equal depth but more than half a metre apart: moving the mouse sideways above the horizon
    // slides the point across the view without pushing it further away.
    EXPECT_NEAR(s.depthOf(*aside), s.depthOf(*above), 1e-3f);
    EXPECT_GT(aside->getDistanceFrom(*above), 0.5f);
    // Below the bottom edge: 4 px above it.
    const auto below = s.floorAt({ 150, 1000 }), edge = s.floorAt({ 150, s.viewArea.getBottom() - 4 });
    ASSERT_TRUE(below && edge);
    EXPECT_NEAR(below->y, edge->y, 1e-4f);
}

TEST(RoomView, MicrophoneHeightAndWidthFollowTheirPictures)
{
    ViewRig v;
    const auto c = v.cam();
    struct Case
    {
        const char* mics;
        int type;
        float height;
        float drawnHeight; // a dynamic microphone on its own stand stays at 0.6 m
        float pictureWidth;
    };
    // The 0.6 m is a ceiling, not a fixed height: Mono with type 2 set to 0.4 m is drawn at 0.4 m.
    // The same type in an XY pair keeps its 1.8 m and has a different picture, 309 px wide instead
    // of 373.
    for (const auto& k : { Case { "Spaced Pair", 0, 1.8f, 1.8f, 237 }, Case { "Mono", 2, 1.8f, 0.6f, 373 },
                           Case { "Mono", 2, 0.4f, 0.4f, 373 }, Case { "XY Pair", 2, 1.8f, 1.8f, 309 },
                           Case { "Spaced Pair", 1, 2.5f, 2.5f, 261 } })
    {
        v.rig.setChoice("mics", k.mics);
        v.rig.set("mictype", (float)k.type);
        v.rig.set("height", k.height);
        const auto g = v.geo();
        const auto r = v.view.micRect(g, c, 0);
        const auto floor = c.project({ g.mic1X, g.mic1Y }), top = c.project({ g.mic1X, g.mic1Y }, k.drawnHeight);
        SCOPED_TRACE(std::string(k.mics) + " type " + std::to_string(k.type));
        EXPECT_NEAR(r.getBottom(), floor.y, 1e-3f);
        EXPECT_NEAR(r.getCentreX(), floor.x, 1e-3f);
        // The rectangle stands on the floor point and is 1.08 times as tall as the projected
        // microphone height, so its top edge lies a little above the microphone. The width then
        // follows from a picture 700 px tall.
        EXPECT_NEAR(r.getHeight(), 1.08f * (floor.y - top.y), 1e-3f);
        EXPECT_NEAR(r.getWidth(), k.pictureWidth * r.getHeight() / 700.0f, 1e-3f);
    }
}

TEST(RoomView, HitOrder)
{
    // Each case moves objects (fractions of the room), then clicks a point chosen from the rectangles or the
    // plan, and names what must be hit.
    enum class At
    {
        Source,     // inside the source picture only
        Overlap,    // inside both the source and microphone 1 pictures
        Mic1Mic2,   // inside both microphone pictures
        Mic2Param,  // where microphone 2's parameters would put it
        PlanMic1,   // on microphone 1's plan dot
        PlanSource, // on the source's plan marker
        Handle,
        Empty
    };
    struct Case
    {
        const char* what;
        const char* mics;
        float sx, sy, m1x, m1y, m2x, m2y;
        At at;
        int expected;
        bool inPlan;
    };
    // The camera stands beyond the front wall, so a larger y is nearer to it. With the source at y
    // = 0.3 * 5 = 1.5 m (7.46 m deep) and microphone 1 at 2 m (7.17 m deep), the microphone wins;
    // swapping the two depths makes the source win.
    const Case cases[] = {
        { "source", "Spaced Pair", 0.5f, 0.3f, 0.32f, 0.78f, 0.68f, 0.78f, At::Source, 0, false },
        { "nearer microphone wins", "Spaced Pair", 0.5f, 0.3f, 0.5f, 0.4f, 0.9f, 0.9f, At::Overlap, 1, false },
        { "nearer source wins", "Spaced Pair", 0.5f, 0.4f, 0.5f, 0.3f, 0.9f, 0.9f, At::Overlap, 0, false },
        { "tie: source first", "Spaced Pair", 0.5f, 0.4f, 0.5f, 0.4f, 0.9f, 0.9f, At::Overlap, 0, false },
        { "tie: microphone 1 first", "Spaced Pair", 0.2f, 0.2f, 0.6f, 0.7f, 0.6f, 0.7f, At::Mic1Mic2, 1, false },
        { "XY: no microphone 2", "XY Pair", 0.5f, 0.3f, 0.3f, 0.8f, 0.8f, 0.8f, At::Mic2Param, -1, false },
        { "Mono: no microphone 2", "Mono", 0.5f, 0.3f, 0.3f, 0.8f, 0.8f, 0.8f, At::Mic2Param, -1, false },
        { "plan: microphone over the source", "Spaced Pair", 0.5f, 0.5f, 0.5f, 0.5f, 0.8f, 0.8f, At::PlanMic1, 1,
          true },
        { "plan: XY microphone", "XY Pair", 0.5f, 0.3f, 0.3f, 0.8f, 0.8f, 0.8f, At::PlanMic1, 1, true },
        { "plan: source", "Spaced Pair", 0.5f, 0.3f, 0.32f, 0.78f, 0.68f, 0.78f, At::PlanSource, 0, true },
        { "handle", "Spaced Pair", 0.5f, 0.3f, 0.32f, 0.78f, 0.68f, 0.78f, At::Handle, 9, false },
        { "nothing", "Spaced Pair", 0.5f, 0.3f, 0.32f, 0.78f, 0.68f, 0.78f, At::Empty, -1, false },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.what);
        ViewRig v;
        v.rig.setChoice("mics", k.mics);
        for (const auto& [id, value] : { std::pair { "sx", k.sx },
                                         { "sy", k.sy },
                                         { "m1x", k.m1x },
                                         { "m1y", k.m1y },
                                         { "m2x", k.m2x },
                                         { "m2y", k.m2y } })
            v.rig.set(id, value);
        const auto g = v.geo();
        const auto c = v.cam();
        const auto pl = v.view.plan(g, c);
        // Grown by 6 px on each side, as a margin around the pictures for clicks that land just
        // outside them.
        const auto src = v.view.sourceRect(g, c).expanded(6), m1 = v.view.micRect(g, c, 0).expanded(6);
        juce::Point<float> p;
        switch (k.at)
        {
        case At::Source: p = src.getCentre(); break;
        case At::Overlap: p = src.getIntersection(m1).getCentre(); break;
        case At::Mic1Mic2: p = m1.getIntersection(v.view.micRect(g, c, 1).expanded(6)).getCentre(); break;
        // Taken from the case's own fractions rather than from the geometry, and half a metre
        // above the floor, where a stand would be if this arrangement had a second microphone.
        case At::Mic2Param: p = c.project({ k.m2x * g.width, k.m2y * g.depth }, 0.5f); break;
        // About 4.2 px off the dot. In the first plan case the source has the same position, so
        // its marker is in reach too and only the order of the tests decides.
        case At::PlanMic1: p = pl.at({ g.mic1X, g.mic1Y }) + juce::Point<float>(3, 3); break;
        case At::PlanSource: p = pl.at({ g.srcX, g.srcY }) + juce::Point<float>(8, 0); break;
        case At::Handle: p = pl.handle.getCentre(); break;
        case At::Empty: p = { 40, 40 }; break;
        }
        if (k.at == At::Overlap)
        {
            // Without an overlap the intersection is empty and its centre says nothing about which
            // object is in front, so the test stops here.
            ASSERT_TRUE(src.contains(p) && m1.contains(p));
        }
        // Starts as the opposite of the expected value, so a hitAt that leaves the flag untouched
        // fails.
        bool inPlan = !k.inPlan;
        EXPECT_EQ(v.view.hitAt(p, inPlan), k.expected);
        EXPECT_EQ(inPlan, k.inPlan);
    }
}

// Scans the inset every 2 px and expects no hit away from the markers, even where the source
// picture lies underneath: inside the box the plan alone decides.
TEST(RoomView, PlanMissIgnoresThePictureBehindIt)
{
    ViewRig v;
    // In the Booth the source at the front right corner stands behind the plan inset on screen.
    v.rig.setChoice("room", "Booth");
    v.rig.set("sx", 1);
    v.rig.set("sy", 1);
    const auto g = v.geo();
    const auto c = v.cam();
    const auto pl = v.view.plan(g, c);
    const auto src = v.view.sourceRect(g, c).expanded(6);
    int behindPicture = 0;
    for (float y = pl.box.getY(); y < pl.box.getBottom(); y += 2)
        for (float x = pl.box.getX(); x < pl.box.getRight(); x += 2)
        {
            const juce::Point<float> p { x, y };
            // Leaves out the reach of the markers, 12 px around the source and 9 px around each
            // microphone, where a hit is right.
            const bool nearDot = p.getDistanceFrom(pl.at({ g.srcX, g.srcY })) < 12 ||
                                 p.getDistanceFrom(pl.at({ g.mic1X, g.mic1Y })) < 9 ||
                                 p.getDistanceFrom(pl.at({ g.mic2X, g.mic2Y })) < 9;
            if (nearDot)
                continue;
            behindPicture += src.contains(p) ? 1 : 0;
            ASSERT_EQ(v.hit(p), -1) << x << ", " << y;
        }
    // Guards against an empty proof: if the source picture no longer reached behind the inset, the
    // scan would pass without testing anything.
    EXPECT_GT(behindPicture, 50);
    // The half-open box: its right and bottom edges lie outside.
    bool inPlan = true;
    // The flag is true before this call and false before the next one, so both results have to be
    // written by hitAt.
    v.view.hitAt({ pl.box.getRight(), pl.box.getCentreY() }, inPlan);
    EXPECT_FALSE(inPlan);
    v.view.hitAt(pl.box.getPosition(), inPlan);
    EXPECT_TRUE(inPlan);
}
