// The room view's right-click menu, through its mouse handlers: which parameters each item puts back, each as a
// gesture of its own, and a right-click that by itself moves nothing.
#include "Fixture.h"
#include "room/RoomView.h"
#include "shared/editor/KeptMenus.h"

#include <gtest/gtest.h>

namespace
{
using Events = std::vector<std::string>;
const auto kRight = juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier);

struct MenuRig
{
    MenuRig()
    {
        view->setSize(884, 400);
        // Studio 7 x 5 m; everything away from where it starts.
        for (const auto& [id, v] : { std::pair<const char*, float> { "sx", 0.3f },
                                     { "sy", 0.5f },
                                     { "m1x", 0.2f },
                                     { "m1y", 0.6f },
                                     { "m2x", 0.8f },
                                     { "m2y", 0.7f } })
            rig.set(id, v);
        log.events.clear();
    }

    void rightClick(juce::Point<float> at, std::initializer_list<juce::Point<float>> path = {})
    {
        view->mouseDown(mouseAt(*view, at, kRight));
        for (const auto& p : path)
            view->mouseDrag(mouseAt(*view, p, kRight));
        view->mouseUp(mouseAt(*view, path.size() > 0 ? *(path.end() - 1) : at, kRight));
    }
    bool choose(const juce::String& start) { return kept.choose(start); }
    // Where things are on the screen: "source", "mic1", "mic2" in the photograph or "plan source" and so on in
    // the plan, "handle".
    juce::Point<float> spot(const juce::String& what)
    {
        const auto g = rig->geo();
        const auto c = view->cam(g);
        const auto pl = view->plan(g, c);
        if (what == "handle")
            return pl.handle.getCentre();
        const auto name = what.fromLastOccurrenceOf(" ", false, false);
        const juce::Point<float> floor = name == "source" ? juce::Point<float>(g.srcX, g.srcY)
                                         : name == "mic1" ? juce::Point<float>(g.mic1X, g.mic1Y)
                                                          : juce::Point<float>(g.mic2X, g.mic2Y);
        if (what.startsWith("plan"))
            return pl.at(floor);
        // A point of the object's picture that no other object in front of it covers.
        const int id = name == "source" ? RoomView::kSource : name == "mic1" ? RoomView::kMic1 : RoomView::kMic2;
        const auto r = id == RoomView::kSource ? view->sourceRect(g, c) : view->micRect(g, c, id - 1);
        for (float y = r.getBottom() - 1; y > r.getY(); y -= 2)
            for (float x = r.getX() + 1; x < r.getRight(); x += 2)
            {
                bool inPlan = false;
                if (view->hitAt({ x, y }, inPlan) == id && !inPlan)
                    return { x, y };
            }
        ADD_FAILURE() << "no point of " << what << " to click";
        return r.getCentre();
    }

    Rig rig;
    std::unique_ptr<RoomView> view = std::make_unique<RoomView>(*rig);
    GestureLog log { *rig };
    KeptMenus kept;
};

float defaultOf(Rig& rig, const char* id) { return rig.param(id).convertFrom0to1(rig.param(id).getDefaultValue()); }
} // namespace

TEST(RoomViewMenu, EachItemPutsItsParametersBackOneGestureEach)
{
    struct Case
    {
        const char *at, *item;
        Events expected;
    };
    const Case cases[] = {
        { "source", "Source to Default", { "[sx", "sx", "]sx", "[sy", "sy", "]sy" } },
        { "plan source", "Source to Default", { "[sx", "sx", "]sx", "[sy", "sy", "]sy" } },
        { "mic1", "Microphone L to Default", { "[m1x", "m1x", "]m1x", "[m1y", "m1y", "]m1y" } },
        { "plan mic2", "Microphone R to Default", { "[m2x", "m2x", "]m2x", "[m2y", "m2y", "]m2y" } },
        { "mic2",
          "All Positions",
          { "[sx", "sx", "]sx", "[sy", "sy", "]sy", "[m1x", "m1x", "]m1x", "[m1y", "m1y", "]m1y", "[m2x", "m2x", "]m2x",
            "[m2y", "m2y", "]m2y" } },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(std::string(k.at) + ": " + k.item);
        MenuRig d;
        d.rightClick(d.spot(k.at));
        ASSERT_EQ(d.kept.menus.size(), 1u);
        ASSERT_TRUE(d.choose(k.item));
        EXPECT_EQ(d.log.events, k.expected);
        for (const auto& e : k.expected)
            if (e[0] != '[' && e[0] != ']')
            {
                EXPECT_NEAR(d.rig.get(e.c_str()), defaultOf(d.rig, e.c_str()), 1e-6f) << e;
            }
    }
}

TEST(RoomViewMenu, TheHandlesItemPutsTheDefaultDistanceBackAlongThePresentDirection)
{
    MenuRig d;
    // Source at (2.1, 2.5), the pair's centre at (3.5, 3.25): 1.59 m. By default the centre lies 0.48 of the
    // depth in front of the source: 2.4 m in this room.
    d.rightClick(d.spot("handle"));
    ASSERT_TRUE(d.choose("Mic Distance to Default"));
    const auto g = d.rig->geo();
    const juce::Point<float> src(g.srcX, g.srcY), centre(0.5f * (g.mic1X + g.mic2X), 0.5f * (g.mic1Y + g.mic2Y));
    EXPECT_NEAR(centre.getDistanceFrom(src), 2.4f, 0.01f);
    // Same direction from the source, same shape of the pair.
    const auto dir = (centre - src) / centre.getDistanceFrom(src);
    EXPECT_NEAR(dir.x, 1.4f / std::hypot(1.4f, 0.75f), 0.01f);
    EXPECT_NEAR(g.mic2X - g.mic1X, 4.2f, 0.01f);
    EXPECT_NEAR(g.mic2Y - g.mic1Y, 0.5f, 0.01f);
    EXPECT_EQ(d.log.events,
              (Events { "[m1x", "m1x", "]m1x", "[m1y", "m1y", "]m1y", "[m2x", "m2x", "]m2x", "[m2y", "m2y", "]m2y" }));
}

TEST(RoomViewMenu, ARightClickByItselfMovesNothing)
{
    for (const char* at : { "source", "mic1", "mic2", "plan source", "plan mic1", "handle", "nothing" })
    {
        SCOPED_TRACE(at);
        MenuRig d;
        const auto before = d.rig->rawValues();
        const auto p = juce::String(at) == "nothing" ? juce::Point<float>(5, 395) : d.spot(at);
        d.rightClick(p, { p + juce::Point<float>(40, 30), p + juce::Point<float>(80, 60) });
        EXPECT_TRUE(d.log.events.empty());
        EXPECT_EQ(d.rig->rawValues(), before);
        EXPECT_EQ(d.view->dragId, RoomView::kNothing);
        EXPECT_EQ(d.view->dragDy, 0.0f);
        EXPECT_EQ(d.kept.menus.size(), juce::String(at) == "nothing" ? 0u : 1u);
    }
}
