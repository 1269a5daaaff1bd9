// Where things stand on screen: the camera, the pictures' rectangles, the plan inset, the handle and hit
// testing.
#include "room/RoomView.h"

#include <RoomData.h>

#include <algorithm>
#include <cmath>
#include <vector>

// Works out where the room's parts stand on screen and what lies under a point. The geometry comes
// from the processor, the camera combines it with the component's size, and the pictures'
// rectangles and the plan inset follow from that camera. The hit test uses the same rectangles, so
// changing a picture's size also changes where it can be grabbed. A null picture lookup is
// replaced by the built-in resources, and the 33 ms timer started here runs until the destructor.
RoomView::RoomView(RoomProcessor& processor, PictureLookup pictures)
    : proc(processor), lookup(pictures ? std::move(pictures) : PictureLookup(&RoomData::getNamedResource))
{
    setMouseClickGrabsKeyboardFocus(false);
    startTimer(33);
}

RoomView::~RoomView()
{
    stopTimer();
    // An editor closed in the middle of a drag still closes the host's gestures.
    if (dragId != kNothing)
        gesture(false);
}

// Gives an invalid image when the lookup finds nothing; the rectangles below then fall back to
// fixed proportions. ImageCache saves decoding again while the picture stays cached.
juce::Image RoomView::picture(const char* name) const
{
    int size = 0;
    const char* data = lookup(name, size);
    return data != nullptr && size > 0 ? juce::ImageCache::getFromMemory(data, size) : juce::Image();
}

int RoomView::choice(const char* id, int lo, int hi) const { return proc.choiceOf(id, lo, hi); }

// The range 0 to 5 must match the six names, and sourceRect indexes its tables by the same choice.
const char* RoomView::sourcePicture() const
{
    static const char* const n[6] = { "objdrumkit_png", "objamp_png",     "objacoustic_png",
                                      "objvocal_png",   "objstrings_png", "objbrass_png" };
    return n[choice("source", 0, 5)];
}

const char* RoomView::micPicture(const Geo& g) const
{
    static const char* const mn[3] = { "objmiccondenser_png", "objmicpencil_png", "objmicdynamic_png" };
    static const char* const xy[3] = { "objmicxycondenser_png", "objmicxypencil_png", "objmicxydynamic_png" };
    const int type = choice("mictype", 0, 2);
    return g.micMode == 1 ? xy[type] : mn[type];
}

// The third type, unless in XY mode, is drawn no higher than 0.6 m: a micZ of 1.2 gives 0.6, one
// of 0.4 stays.
float RoomView::micDrawnHeight(const Geo& g) const
{
    return choice("mictype", 0, 2) == 2 && g.micMode != 1 ? std::min(g.micZ, 0.6f) : g.micZ;
}

RoomView::Cam RoomView::cam(const Geo& g) const
{
    return RoomCamera::make(g, choice("room", 0, 4), (float)getWidth(), (float)getHeight());
}

juce::Rectangle<float> RoomView::sourceRect(const Geo& g, const Cam& c) const
{
    static const float realW[6] = { 2.0f, 0.75f, 0, 0, 0, 0 };
    static const float realH[6] = { 0, 0, 1.1f, 1.72f, 0.85f, 1.45f };
    static const float defAsp[6] = { 0.62f, 0.73f, 2.4f, 2.7f, 2.2f, 1.9f };
    const int k = choice("source", 0, 5);
    const auto image = picture(sourcePicture());
    const float a = image.isValid() ? (float)image.getHeight() / (float)image.getWidth() : defAsp[k];
    const float depth = c.depthOf(source(g));
    // The first two sources are sized by their width in metres, the others by their height, and
    // the aspect gives the other side. With no picture, a focal length of 600 and a depth of 3,
    // source 0 is 2 * 600 / 3 = 400 wide and 0.62 * 400 = 248 high.
    float w, h;
    if (k <= 1)
    {
        w = realW[k] * c.focal / depth;
        h = a * w;
    }
    else
    {
        h = realH[k] * c.focal / depth;
        w = h / a;
    }
    const auto f = c.project(source(g));
    return { f.x - 0.5f * w, f.y - 0.97f * h, w, h };
}

juce::Rectangle<float> RoomView::micRect(const Geo& g, const Cam& c, int i) const
{
    const auto m = mic(g, i);
    const auto floor = c.project(m), top = c.project(m, micDrawnHeight(g));
    // The picture's foot is on the floor point and its top 8% above the projected microphone:
    // floor at 400 and microphone at 300 give a height of 108, from 292 to 400.
    const float h = 1.08f * (floor.y - top.y);
    const auto image = picture(micPicture(g));
    const float w = image.isValid() ? (float)image.getWidth() * h / (float)image.getHeight()
                                    : std::max(0.25f * h, 14.0f);
    return { floor.x - 0.5f * w, floor.y - h, w, h };
}

RoomView::Plan RoomView::plan(const Geo& g, const Cam& c) const
{
    const auto& area = c.viewArea;
    const juce::Rectangle<float> inner { 22.0f, 18.0f, std::max(area.getWidth() - 24.0f, 0.0f),
                                         std::max(area.getHeight() - 24.0f, 0.0f) };
    Plan p;
    // The tighter side decides, so the whole room fits into 150 by 96 pixels: 6 by 4 m gives
    // min(25, 24) = 24, a plan of 144 by 96.
    p.scale = std::min(150.0f / g.width, 96.0f / g.depth);
    const float pw = g.width * p.scale, ph = g.depth * p.scale;
    p.rect = { inner.getRight() - pw, inner.getBottom() - ph, pw, ph };
    p.box = p.rect.expanded(6.0f);
    p.handle = { p.rect.getX() - 6.0f, p.rect.getY() - 6.0f - 84.0f, pw + 12.0f, 66.0f };
    return p;
}

int RoomView::hitAt(juce::Point<float> p, bool& inPlan) const
{
    inPlan = false;
    const auto g = proc.geo();
    const auto c = cam(g);
    const auto pl = plan(g, c);
    if (pl.handle.contains(p))
        return kHandle;

    const int n = shownMics(g);
    // The plan hides the pictures behind it from the test. inPlan stays true even on a miss, which
    // tooltipAt relies on. Where marks overlap, the higher microphone wins, then the lower, then
    // the source.
    if (pl.box.contains(p))
    {
        inPlan = true;
        for (int i = n; i >= 1; --i)
            if (p.getDistanceFrom(pl.at(mic(g, i - 1))) < 9.0f)
                return i;
        return p.getDistanceFrom(pl.at(source(g))) < 12.0f ? kSource : kNothing;
    }

    std::vector<std::pair<float, int>> order { { c.depthOf(source(g)), kSource } };
    for (int i = 1; i <= n; ++i)
        order.push_back({ c.depthOf(mic(g, i - 1)), i });
    // Nearest first, so the picture in front wins; at equal depth the lower id does.
    std::sort(order.begin(), order.end());
    for (const auto& [depth, id] : order)
    {
        const auto r = id == kSource ? sourceRect(g, c) : micRect(g, c, id - 1);
        if (r.expanded(6.0f).contains(p))
            return id;
    }
    return kNothing;
}

juce::String RoomView::tooltipAt(juce::Point<float> p) const
{
    bool inPlan = false;
    const int hit = hitAt(p, inPlan);
    const auto g = proc.geo();
    const bool spaced = g.micMode == 0;
    auto metres = [](float d) { return juce::String(d, 1) + " m"; };
    auto micName = [&](int i) { return spaced ? juce::String(i == 0 ? "L" : "R") : juce::String("MIC"); };
    auto distances = [&] {
        auto text = micName(0) + " " + metres(micDistance(g, 0));
        if (spaced)
            text << ", " << micName(1) << " " << metres(micDistance(g, 1));
        return text;
    };
    const juce::String howToDrag = "Drag to move it; hold Shift for fine steps.";
    switch (hit)
    {
    case kSource: return "Source: " + distances() + " from the microphones. " + howToDrag;
    case kMic1:
    case kMic2:
        return "Microphone " + micName(hit - 1) + ": " + metres(micDistance(g, hit - 1)) + " from the source. " +
               howToDrag;
    case kHandle:
        return "MIC DISTANCE (" + distances() +
               "): drag down to move the microphones away from the source, up to bring them closer.";
    default: break;
    }
    if (inPlan)
        return "The room from above: drag the source or a microphone here as in the picture.";
    return {};
}
