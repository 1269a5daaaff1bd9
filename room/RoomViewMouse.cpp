// Dragging the source, the microphones and the distance handle; the timer that follows the parameters.
#include "room/RoomView.h"
#include "shared/editor/ContextMenu.h"
#include "shared/editor/Gesture.h"

#include <cmath>

namespace
{
// Turns presses, drags and menu choices in the room view into parameter changes. mouseDown picks
// the object through hitAt, notes how it is held and opens the parameters' gestures; mouseDrag
// converts the pointer to metres and writes them as fractions of the room; mouseUp closes the
// gestures. dragId ties these steps together and must keep its value from opening to closing. Menu
// actions work without a drag, through setAsGestures. The timer compares snapshots of the state
// and asks for a repaint when they differ.
const char* const kMicParams[4] = { "m1x", "m1y", "m2x", "m2y" };

// The x and y parameters of an object.
std::pair<const char*, const char*> paramsOf(int id)
{
    switch (id)
    {
    case 0: return { "sx", "sy" };
    case 1: return { "m1x", "m1y" };
    default: return { "m2x", "m2y" };
    }
}
} // namespace

void RoomView::mouseMove(const juce::MouseEvent& e)
{
    bool inPlan = false;
    const int hit = hitAt(e.position, inPlan);
    setMouseCursor(hit == kHandle   ? juce::MouseCursor::UpDownResizeCursor
                   : hit >= kSource ? juce::MouseCursor::DraggingHandCursor
                                    : juce::MouseCursor::NormalCursor);
}

void RoomView::setFraction(const char* id, float fraction)
{
    // jlimit would let NaN through, as both its comparisons are false for it. Finite values are
    // clamped: 7 m in a room 6 m wide gives 1.17 and is written as 1.
    if (!std::isfinite(fraction))
        return;
    if (auto* p = proc.tree.getParameter(id))
        p->setValueNotifyingHost(juce::jlimit(0.0f, 1.0f, fraction));
}

// Acts on whatever dragId names at the time, so the closing call must come before dragId changes.
// The handle takes in all four microphone parameters, however many microphones are shown.
void RoomView::gesture(bool begin)
{
    auto each = [&](const char* id) {
        if (auto* p = proc.tree.getParameter(id))
            begin ? p->beginChangeGesture() : p->endChangeGesture();
    };
    if (dragId == kHandle)
        for (const char* id : kMicParams)
            each(id);
    else if (dragId >= kSource)
    {
        const auto [x, y] = paramsOf(dragId);
        each(x);
        each(y);
    }
}

void RoomView::mouseDown(const juce::MouseEvent& e)
{
    if (dragId != kNothing) // a second press without a release: close what the first one opened
        gesture(false);
    dragId = kNothing;
    if (e.mods.isPopupMenu())
    {
        if (auto m = menuAt(e.position); m.getNumItems() > 0)
            qx::ContextMenu::show(std::move(m), *this, menuLook);
        return;
    }
    dragId = hitAt(e.position, dragInPlan);
    if (dragId == kNothing)
        return;
    fine.start(e.position);
    if (dragId == kHandle)
        beginHandleDrag(e.position);
    else
    {
        const auto g = proc.geo();
        const auto c = cam(g);
        const auto at = dragId == kSource ? source(g) : mic(g, dragId - 1);
        // Keeps the offset from the object's point to the pointer, so the object does not jump on
        // the first move: a press at x 206 on a source projected at 200 gives 6, which dragObject
        // takes off again.
        grab = e.position - (dragInPlan ? plan(g, c).at(at) : c.project(at));
    }
    gesture(true);
}

// Freezes the source, the microphones' centre, direction and offsets; later moves are worked out
// from these, so rounding does not build up. With the source at (3, 1) and microphones at (2.9, 3)
// and (3.1, 3), the distance is 2, the direction (0, 1) and the x offsets -0.1 and 0.1.
void RoomView::beginHandleDrag(juce::Point<float> p)
{
    const auto g = proc.geo();
    dragCount = shownMics(g);
    dragStartY = p.y;
    dragSrc = source(g);
    juce::Point<float> centroid;
    for (int i = 0; i < dragCount; ++i)
        centroid += mic(g, i) / (float)dragCount;
    dragStartDist = centroid.getDistanceFrom(dragSrc);
    // Closer than this the direction means little, and at zero the division would fail, so the
    // microphones move along the room's depth instead.
    dragDir = dragStartDist > 0.05f ? (centroid - dragSrc) / dragStartDist : juce::Point<float>(0.0f, 1.0f);
    for (int i = 0; i < dragCount; ++i)
        dragOffsets[i] = mic(g, i) - centroid;

    // Every moved microphone stays 0.3 m from the walls; the search walks in centimetres, at most the 60 m
    // that bound it upwards (no room is larger), so no parameter value can make it run away.
    constexpr int kSteps = 6000;
    auto fits = [&](float t) {
        for (int i = 0; i < dragCount; ++i)
        {
            const auto m = dragSrc + dragDir * t + dragOffsets[i];
            // Written as a negation so that NaN counts as not fitting.
            if (!(m.x >= 0.3f && m.x <= g.width - 0.3f && m.y >= 0.3f && m.y <= g.depth - 0.3f))
                return false;
        }
        return true;
    };
    // Both searches stop at the first step that does not fit, so the limits enclose one unbroken
    // stretch around the start; if the first step fails, that side keeps the starting distance.
    // With the source at y 1, a microphone at y 3 and a depth of 6, the upper limit ends near 4.7.
    dragMinDist = dragStartDist;
    if (dragStartDist > 0.3f)
        for (int k = 1; k <= kSteps; ++k)
        {
            const float t = dragStartDist - 0.01f * (float)k;
            if (!fits(t))
                break;
            dragMinDist = t;
            if (t <= 0.3f)
                break;
        }
    dragMaxDist = dragStartDist;
    if (dragStartDist < 60.0f)
        for (int k = 1; k <= kSteps; ++k)
        {
            const float t = dragStartDist + 0.01f * (float)k;
            if (!fits(t))
                break;
            dragMaxDist = t;
            if (t >= 60.0f)
                break;
        }
}

void RoomView::mouseDrag(const juce::MouseEvent& e)
{
    if (dragId == kNothing)
        return;
    const auto at = fine.follow(e);
    if (dragId == kHandle)
        dragHandle(at);
    else
        dragObject(at);
}

void RoomView::dragHandle(juce::Point<float> p)
{
    const auto g = proc.geo();
    dragDy = p.y - dragStartY;
    // 45 pixels down double the distance and 45 up halve it: from 2 m, 90 pixels up ask for 0.5 m.
    // The limits then hold the result within the walls' margin.
    const float t = juce::jlimit(std::min(dragStartDist, dragMinDist), std::max(dragStartDist, dragMaxDist),
                                 dragStartDist * std::exp2(dragDy / 45.0f));
    for (int i = 0; i < std::min<int>(dragCount, 2); ++i)
    {
        const auto m = dragSrc + dragDir * t + dragOffsets[i];
        // The names are stored in pairs, so microphone i has its x at 2i and its y at 2i + 1.
        setFraction(kMicParams[2 * i], m.x / g.width);
        setFraction(kMicParams[2 * i + 1], m.y / g.depth);
    }
    repaint();
}

void RoomView::dragObject(juce::Point<float> p)
{
    const auto g = proc.geo();
    const auto c = cam(g);
    const auto q = p - grab;
    juce::Point<float> floor;
    if (dragInPlan)
        floor = plan(g, c).floorAt(q);
    else if (const auto at = c.floorAt(q))
        floor = *at;
    else
        return; // too close to the horizon to say where on the floor
    const auto [x, y] = paramsOf(dragId);
    setFraction(x, floor.x / g.width);
    setFraction(y, floor.y / g.depth);
    repaint();
}

void RoomView::mouseUp(const juce::MouseEvent&)
{
    // Must run while dragId still names the object, or the gestures opened at the press would stay
    // open.
    gesture(false);
    dragId = kNothing;
    dragDy = 0;
    repaint();
}

juce::PopupMenu RoomView::menuAt(juce::Point<float> p)
{
    bool inPlan = false;
    const int hit = hitAt(p, inPlan);
    juce::PopupMenu m;
    if (hit == kNothing)
        return m;
    const auto g = proc.geo();
    // The menu opens asynchronously, so the view may be gone when an item is chosen; the
    // SafePointer is null by then and the choice is dropped.
    auto item = [&m, safe = SafePointer<RoomView>(this)](const juce::String& text, std::function<void(RoomView&)> act) {
        juce::PopupMenu::Item i(text);
        i.setAction([safe, act] {
            if (safe != nullptr)
                act(*safe);
        });
        m.addItem(i);
    };
    const bool spaced = g.micMode == 0;
    const juce::String micName[2] = { spaced           ? "Microphone L"
                                      : g.micMode == 1 ? "XY Pair"
                                                       : "Microphone",
                                      "Microphone R" };
    if (hit == kSource)
        item("Source to Default Position", [](RoomView& v) { v.toDefault({ "sx", "sy" }); });
    else if (hit == kMic1)
        item(micName[0] + " to Default Position", [](RoomView& v) { v.toDefault({ "m1x", "m1y" }); });
    else if (hit == kMic2)
        item(micName[1] + " to Default Position", [](RoomView& v) { v.toDefault({ "m2x", "m2y" }); });
    else
        item("Mic Distance to Default", [](RoomView& v) { v.distanceToDefault(); });
    m.addSeparator();
    item("All Positions to Default", [](RoomView& v) { v.toDefault({ "sx", "sy", "m1x", "m1y", "m2x", "m2y" }); });
    return m;
}

void RoomView::setAsGestures(const std::vector<std::pair<const char*, float>>& fractions)
{
    for (const auto& [id, fraction] : fractions)
        if (auto* p = proc.tree.getParameter(id); p != nullptr && std::isfinite(fraction))
        {
            const float to = juce::jlimit(0.0f, 1.0f, fraction);
            // The round trip through the parameter's range snaps the target as the parameter
            // would: in steps of 0.25, 0.3 becomes 0.25. An equal value is skipped, so nothing is
            // sent for no change.
            if (juce::exactlyEqual(p->convertTo0to1(p->convertFrom0to1(to)), p->getValue()))
                continue;
            qx::setAsGesture(*p, to);
        }
    repaint();
}

void RoomView::toDefault(std::initializer_list<const char*> ids)
{
    std::vector<std::pair<const char*, float>> fractions;
    for (const char* id : ids)
        if (auto* p = proc.tree.getParameter(id))
            fractions.emplace_back(id, p->getDefaultValue());
    setAsGestures(fractions);
}

void RoomView::distanceToDefault()
{
    // The distance the default places give in this room, along the microphones' present direction from the
    // source, within the walls as a drag of the handle is.
    beginHandleDrag({});
    const auto g = proc.geo();
    auto byDefault = [this](const char* id) {
        auto* p = proc.tree.getParameter(id);
        return p != nullptr ? p->getDefaultValue() : 0.0f;
    };
    // Fractions become metres before measuring, as the room need not be square: a source at (0.5,
    // 0.25) and a centre at (0.5, 0.75) in 6 by 4 m lie at (3, 1) and (3, 3), 2 m apart.
    const juce::Point<float> src(byDefault("sx") * g.width, byDefault("sy") * g.depth);
    juce::Point<float> centroid;
    for (int i = 0; i < dragCount; ++i)
        centroid += juce::Point<float>(byDefault(kMicParams[2 * i]) * g.width,
                                       byDefault(kMicParams[2 * i + 1]) * g.depth) /
                    (float)dragCount;
    const float t = juce::jlimit(std::min(dragStartDist, dragMinDist), std::max(dragStartDist, dragMaxDist),
                                 centroid.getDistanceFrom(src));
    std::vector<std::pair<const char*, float>> fractions;
    for (int i = 0; i < std::min<int>(dragCount, 2); ++i)
    {
        const auto m = dragSrc + dragDir * t + dragOffsets[i];
        fractions.emplace_back(kMicParams[2 * i], m.x / g.width);
        fractions.emplace_back(kMicParams[2 * i + 1], m.y / g.depth);
    }
    setAsGestures(fractions);
}

void RoomView::timerCallback()
{
    const auto key = juce::String(choice("room", 0, 4)) + "-" + juce::String(choice("surface", 0, 2));
    if (key != roomKey)
    {
        roomKey = key;
        loadRoom();
    }
    if (const auto now = frame(); !(now == shownFrame))
    {
        shownFrame = now;
        ++framesAsked;
        repaint();
    }
}

// The drag state and the bounds count too, so a resize is noticed even when no parameter moves.
RoomView::Frame RoomView::frame() const
{
    Frame f;
    f.values = proc.rawValues();
    f.dragId = dragId;
    f.dragDy = dragDy;
    f.bounds = getBounds();
    return f;
}
