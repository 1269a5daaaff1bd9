// Dragging in the room view, through real mouse events: which parameters move, to where, inside which gestures.
#include "Fixture.h"
#include "StandInWindow.h"
#include "room/RoomView.h"

#include <gtest/gtest.h>

namespace
{
using Events = std::vector<std::string>;

struct DragRig
{
    DragRig() { view->setSize(884, 400); }
    Rig rig;
    std::unique_ptr<RoomView> view = std::make_unique<RoomView>(*rig);
    GestureLog log { *rig };

    void place(std::initializer_list<std::pair<const char*, float>> values)
    {
        for (const auto& [id, v] : values)
            rig.set(id, v);
        log.events.clear();
    }
    void drag(juce::Point<float> from, std::initializer_list<juce::Point<float>> path, juce::ModifierKeys mods = {})
    {
        view->mouseDown(mouseAt(*view, from, mods));
        for (const auto& p : path)
            view->mouseDrag(mouseAt(*view, p, mods));
        view->mouseUp(mouseAt(*view, path.size() > 0 ? *(path.end() - 1) : from, mods));
    }
    // The gestures and values seen, with repeated value changes folded into one.
    Events folded() const
    {
        Events out;
        for (const auto& e : log.events)
            if (out.empty() || out.back() != e || e[0] == '[' || e[0] == ']')
                out.push_back(e);
        return out;
    }
    juce::Point<float> micCentroid()
    {
        const auto g = rig->geo();
        return { 0.5f * (g.mic1X + g.mic2X), 0.5f * (g.mic1Y + g.mic2Y) };
    }
    float micDistance() { return micCentroid().getDistanceFrom({ rig->geo().srcX, rig->geo().srcY }); }
};

const Events kHandleGestures { "[m1x", "[m1y", "[m2x", "[m2y" };
const Events kHandleEnds { "]m1x", "]m1y", "]m2x", "]m2y" };

Events concat(std::initializer_list<Events> parts)
{
    Events out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}
} // namespace

TEST(RoomViewDrag, SourceInThePhotographFollowsTheFloor)
{
    DragRig d;
    auto g = d.rig->geo();
    auto c = d.view->cam(g);
    const auto floor = c.project({ g.srcX, g.srcY });
    const juce::Point<float> from = floor - juce::Point<float>(10, 40), delta { 60, 25 };
    d.drag(from, { from + delta * 0.5f, from + delta });
    EXPECT_EQ(d.folded(), (Events { "[sx", "[sy", "sx", "sy", "sx", "sy", "]sx", "]sy" }));

    const auto expected = c.floorAt(floor + delta);
    ASSERT_TRUE(expected.has_value());
    g = d.rig->geo();
    EXPECT_NEAR(g.srcX, expected->x, 0.01f);
    EXPECT_NEAR(g.srcY, expected->y, 0.01f);
    EXPECT_EQ(d.view->dragId, -1);
}

TEST(RoomViewDrag, PlanDragKeepsThePlanMappingOutsideTheInset)
{
    DragRig d;
    const auto g = d.rig->geo();
    const auto pl = d.view->plan(g, d.view->cam(g));
    const auto dot = pl.at({ g.mic1X, g.mic1Y });
    const float m1x = d.rig.get("m1x");
    // Straight up, out of the inset: in the plan that is beyond the back wall (y clamps to 0), in the
    // photograph it would be well inside the room.
    d.drag(dot, { dot - juce::Point<float>(0, 120) });
    EXPECT_NEAR(d.rig.get("m1x"), m1x, 0.002f);
    EXPECT_EQ(d.rig.get("m1y"), 0.0f);
    EXPECT_EQ(d.folded(), (Events { "[m1x", "[m1y", "m1x", "m1y", "]m1x", "]m1y" }));
}

TEST(RoomViewDrag, AboveTheHorizonNothingIsWrittenButGesturesClose)
{
    DragRig d;
    const auto g = d.rig->geo();
    const auto c = d.view->cam(g);
    const auto floor = c.project({ g.srcX, g.srcY });
    const float sx = d.rig.get("sx"), sy = d.rig.get("sy");
    d.drag(floor - juce::Point<float>(0, 20), { { floor.x, c.horizonY - 120 } });
    EXPECT_EQ(d.rig.get("sx"), sx);
    EXPECT_EQ(d.rig.get("sy"), sy);
    EXPECT_EQ(d.folded(), (Events { "[sx", "[sy", "]sx", "]sy" }));
}

TEST(RoomViewDrag, DistanceHandle)
{
    // Source at (3.5, 1.0), the pair 0.75 m in front of it: room to double twice before the front wall.
    const std::initializer_list<std::pair<const char*, float>> spaced { { "sx", 0.5f },   { "sy", 0.2f },
                                                                        { "m1x", 0.45f }, { "m1y", 0.35f },
                                                                        { "m2x", 0.55f }, { "m2y", 0.35f } };
    struct Case
    {
        const char* what;
        float dy;
        float distance; // expected, metres; < 0: stopped by the front wall
    };
    for (const auto& k : { Case { "45 px down doubles", 45, 1.5f }, Case { "90 px down quadruples", 90, 3.0f },
                           Case { "45 px up halves", -45, 0.375f }, Case { "far down stops at the wall", 400, -1 } })
    {
        SCOPED_TRACE(k.what);
        DragRig d;
        d.place(spaced);
        const auto g = d.rig->geo();
        const auto handle = d.view->plan(g, d.view->cam(g)).handle.getCentre();
        d.view->mouseDown(mouseAt(*d.view, handle));
        d.view->mouseDrag(mouseAt(*d.view, handle + juce::Point<float>(0, k.dy)));
        EXPECT_EQ(d.view->dragDy, k.dy);
        d.view->mouseUp(mouseAt(*d.view, handle + juce::Point<float>(0, k.dy)));
        if (k.distance > 0)
            EXPECT_NEAR(d.micDistance(), k.distance, 0.01f);
        else
        {
            EXPECT_NEAR(d.rig->geo().mic1Y, g.depth - 0.3f, 0.011f);
            EXPECT_NEAR(d.rig->geo().mic2Y, g.depth - 0.3f, 0.011f);
        }
        // The pair keeps its shape and its direction from the source.
        EXPECT_NEAR(d.rig->geo().mic2X - d.rig->geo().mic1X, 0.7f, 0.01f);
        EXPECT_NEAR(d.micCentroid().x, 3.5f, 0.01f);
        const auto events = d.folded();
        ASSERT_GE(events.size(), 8u);
        EXPECT_EQ(Events(events.begin(), events.begin() + 4), kHandleGestures);
        EXPECT_EQ(Events(events.end() - 4, events.end()), kHandleEnds);
    }
}

TEST(RoomViewDrag, DistanceHandleLimitsAndArrangements)
{
    struct Case
    {
        const char* what;
        const char* mics;
        std::initializer_list<std::pair<const char*, float>> at;
        float dy;
        Events expected;
        juce::Point<float> mic1; // where microphone 1 ends, metres
    };
    // Studio 7 x 5 m, the source at (3.5, 2.5) or (3.5, 1.5). 0.2 m apart: up shortens nothing. XY: only
    // microphone 1 moves, all four gestured. A microphone 3.5 cm from the source: it moves along +y.
    const Case cases[] = {
        { "0.2 m, upwards",
          "Spaced Pair",
          { { "sx", 0.5f }, { "sy", 0.5f }, { "m1x", 0.5f }, { "m1y", 0.54f }, { "m2x", 0.5f }, { "m2y", 0.54f } },
          -60,
          concat({ kHandleGestures, { "m1x", "m1y", "m2x", "m2y" }, kHandleEnds }),
          { 3.5f, 2.7f } },
        { "XY",
          "XY Pair",
          { { "sx", 0.5f }, { "sy", 0.3f }, { "m1x", 0.5f }, { "m1y", 0.5f }, { "m2x", 0.9f }, { "m2y", 0.9f } },
          45,
          concat({ kHandleGestures, { "m1x", "m1y" }, kHandleEnds }),
          { 3.5f, 3.5f } },
        { "on the source",
          "Mono",
          { { "sx", 0.5f }, { "sy", 0.5f }, { "m1x", 0.505f }, { "m1y", 0.5f }, { "m2x", 0.9f }, { "m2y", 0.9f } },
          45,
          concat({ kHandleGestures, { "m1x", "m1y" }, kHandleEnds }),
          { 3.5f, 2.57f } },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.what);
        DragRig d;
        d.rig.setChoice("mics", k.mics);
        d.place(k.at);
        const auto before = d.rig->geo();
        const auto handle = d.view->plan(before, d.view->cam(before)).handle.getCentre();
        d.drag(handle, { handle + juce::Point<float>(0, k.dy) });
        EXPECT_EQ(d.folded(), k.expected);
        const auto after = d.rig->geo();
        EXPECT_NEAR(after.mic1X, k.mic1.x, 0.004f);
        EXPECT_NEAR(after.mic1Y, k.mic1.y, 0.004f);
        EXPECT_NEAR(d.rig.get("m2x"), k.at.begin()[4].second, 1e-4f);
    }
}

TEST(RoomViewDrag, NoStuckOrStrayGestures)
{
    {
        // A press on nothing begins nothing; its drag and release write nothing.
        DragRig d;
        d.drag({ 40, 40 }, { { 300, 200 }, { 500, 300 } });
        EXPECT_TRUE(d.log.events.empty());
    }
    {
        // Leaving the component far to the lower left keeps values in range and closes the gestures.
        DragRig d;
        const auto g = d.rig->geo();
        const auto p = d.view->cam(g).project({ g.mic2X, g.mic2Y }) - juce::Point<float>(0, 30);
        d.drag(p, { { -500, 2000 }, { -5000, -3000 } });
        for (const char* id : { "m2x", "m2y" })
            EXPECT_TRUE(d.rig.get(id) >= 0.0f && d.rig.get(id) <= 1.0f) << id;
        EXPECT_EQ(d.log.begins, d.log.ends);
        EXPECT_EQ(d.log.begins.size(), 2u);
    }
    {
        // An editor closed in the middle of a drag still closes the gestures it opened.
        DragRig d;
        const auto g = d.rig->geo();
        d.view->mouseDown(mouseAt(*d.view, d.view->plan(g, d.view->cam(g)).handle.getCentre()));
        d.view.reset();
        EXPECT_EQ(d.folded(), concat({ kHandleGestures, kHandleEnds }));
    }
}

TEST(RoomViewDrag, TimerSwapsThePhotographWhenTheRoomChanges)
{
    DragRig d;
    EXPECT_FALSE(d.view->roomImage.isValid()); // until the first tick
    d.view->timerCallback();
    EXPECT_EQ(d.view->roomKey, "1-1");
    const auto studio = d.view->roomImage;
    ASSERT_TRUE(studio.isValid());
    d.rig.setChoice("surface", "Live");
    d.view->timerCallback();
    EXPECT_EQ(d.view->roomKey, "1-2");
    EXPECT_NE(d.view->roomImage.getPixelData(), studio.getPixelData());
}

TEST(RoomViewDrag, ShiftMovesATenthAsFar)
{
    // A Shift+drag over a distance ends where a plain drag over a tenth of it does, and short of a plain drag
    // over all of it: in the plan, in the photograph and on the distance handle.
    using Start = juce::Point<float> (*)(DragRig&);
    struct Case
    {
        const char* what;
        Start start;
        juce::Point<float> move;
        std::vector<const char*> ids; // the parameters the drag moves
    };
    const Case cases[] = {
        { "source in the plan",
          [](DragRig& d) {
              const auto g = d.rig->geo();
              return d.view->plan(g, d.view->cam(g)).at({ g.srcX, g.srcY });
          },
          { 40, 30 },
          { "sx", "sy" } },
        { "microphone in the photograph",
          [](DragRig& d) {
              const auto g = d.rig->geo();
              return d.view->cam(g).project({ g.mic2X, g.mic2Y }) - juce::Point<float>(0, 30);
          },
          { -60, -40 },
          { "m2x", "m2y" } },
        { "distance handle",
          [](DragRig& d) {
              const auto g = d.rig->geo();
              return d.view->plan(g, d.view->cam(g)).handle.getCentre();
          },
          { 0, -45 },
          { "m1x", "m1y", "m2x", "m2y" } },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.what);
        auto after = [&](juce::Point<float> move, juce::ModifierKeys mods) {
            DragRig d;
            const auto from = k.start(d);
            // In steps, as a mouse moves: a fine drag follows the path, not only where it ends.
            d.drag(from, { from + move * 0.25f, from + move * 0.5f, from + move }, mods);
            std::vector<float> values;
            for (const char* id : k.ids)
                values.push_back(d.rig.get(id));
            return values;
        };
        const auto fine = after(k.move, juce::ModifierKeys::shiftModifier);
        const auto tenth = after(k.move * 0.1f, {});
        const auto full = after(k.move, {});
        for (size_t i = 0; i < k.ids.size(); ++i)
        {
            SCOPED_TRACE(k.ids[i]);
            EXPECT_NEAR(fine[i], tenth[i], 0.0011f); // within a step of the parameter
        }
        EXPECT_NE(fine, full);
    }
}

TEST(RoomViewAccessibility, OnePictureDescribedAsItStandsAfterADrag)
{
    struct Case
    {
        const char* mics;
        const char* expected;
    };
    const Case cases[] = {
        { "Spaced Pair", "Studio, Natural, 7 by 5 m. Source at 2, 2.5 m. Microphone L at 2.2, 3.9 m, 1.7 m from it; "
                         "R at 4.8, 3.9 m, 3.3 m; 1.8 m high." },
        { "XY Pair", "Studio, Natural, 7 by 5 m. Source at 2, 2.5 m. XY pair at 2.2, 3.9 m, 1.7 m from it; 1.8 m "
                     "high." },
        { "Mono", "Studio, Natural, 7 by 5 m. Source at 2, 2.5 m. Microphone at 2.2, 3.9 m, 1.7 m from it; 1.8 m "
                  "high." },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.mics);
        DragRig d;
        d.rig.setChoice("mics", k.mics);
        StandInWindow window(*d.view);
        auto* h = d.view->getAccessibilityHandler();
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->getRole(), juce::AccessibilityRole::image);
        EXPECT_EQ(h->getTitle(), "Room picture");
        EXPECT_TRUE(h->getHelp().isNotEmpty());
        EXPECT_TRUE(h->getDescription().contains("Source at 3.5, 1.5 m."));

        // The source dragged in the plan to (2, 2.5) m: the description follows at once.
        const auto g = d.rig->geo();
        const auto pl = d.view->plan(g, d.view->cam(g));
        d.drag(pl.at({ g.srcX, g.srcY }), { pl.at({ 2.0f, 2.5f }) });
        EXPECT_EQ(h->getDescription(), k.expected);
    }
    // A room's own name and size, and a surface.
    DragRig d;
    d.rig.setChoice("room", "Booth");
    d.rig.setChoice("surface", "Live");
    d.rig.set("size", 76);
    EXPECT_TRUE(d.view->description(d.rig->geo()).startsWith("Booth, Live, 2.7 by "));
}

// Every handle says what it is and the distances it sets where the hand is; the bare photograph says nothing.
TEST(RoomViewTooltips, EachHandleSaysWhatItDoes)
{
    DragRig d;
    const auto g = d.rig->geo();
    const auto c = d.view->cam(g);
    const auto pl = d.view->plan(g, c);
    const auto l = juce::String(RoomView::micDistance(g, 0), 1) + " m",
               r = juce::String(RoomView::micDistance(g, 1), 1) + " m";
    struct Case
    {
        const char* what;
        juce::Point<float> at;
        std::vector<juce::String> says;
    };
    const Case cases[] = {
        { "source", d.view->sourceRect(g, c).getCentre(), { "Source", "L " + l, "R " + r, "Shift" } },
        { "microphone L", d.view->micRect(g, c, 0).getCentre(), { "Microphone L", l + " from the source" } },
        { "microphone R", d.view->micRect(g, c, 1).getCentre(), { "Microphone R", r + " from the source" } },
        { "the distance handle", pl.handle.getCentre(), { "MIC DISTANCE", "L " + l, "drag down" } },
        { "the plan's floor", pl.box.getTopLeft() + juce::Point<float>(3, 3), { "from above" } },
        { "the source in the plan", pl.at({ g.srcX, g.srcY }), { "Source" } },
    };
    for (const auto& k : cases)
    {
        const auto text = d.view->tooltipAt(k.at);
        for (const auto& word : k.says)
            EXPECT_TRUE(text.contains(word)) << k.what << ": " << text;
    }
    EXPECT_EQ(d.view->tooltipAt({ 5, 200 }), "");

    // An XY pair shows one microphone, named as the header names it.
    d.place({ { "mics", 1 } });
    const auto xy = d.rig->geo();
    EXPECT_TRUE(d.view->tooltipAt(d.view->micRect(xy, d.view->cam(xy), 0).getCentre()).startsWith("Microphone MIC"));
}
