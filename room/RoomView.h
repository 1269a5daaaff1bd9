#pragma once
#include "plugin/Processor.h"
#include "room/RoomCamera.h"
#include "shared/editor/FineDrag.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

// The interactive picture of the room: the photograph seen through the fixed camera with the source and
// microphones standing in it, a top-down plan, the distance handle and a header line. Dragging any of them
// writes the position parameters inside change gestures; with Shift held a drag moves a tenth as far. It takes
// no keys; screen readers meet it as one picture with a description of what it shows. Each handle has a tooltip
// that says what it does and the distances it sets, beside the hand, and a right-click menu that puts it back
// where it starts; a right-click by itself moves nothing.
class RoomView : public juce::Component, public juce::Timer, public juce::TooltipClient
{
public:
    using Geo = RoomProcessor::Geo;
    using Cam = RoomCamera;
    // Where the view's pictures come from: the embedded ones, or others (the artwork generator's fresh
    // renders, none at all to show the fallback drawings).
    using PictureLookup = std::function<const char*(const char* name, int& size)>;

    // Hit identifiers.
    enum : int32_t
    {
        kNothing = -1,
        kSource = 0,
        kMic1 = 1,
        kMic2 = 2,
        kHandle = 9
    };

    // The plan inset and the distance handle above it.
    struct Plan
    {
        juce::Rectangle<float> rect, box, handle;
        float scale; // pixels per metre
        juce::Point<float> at(juce::Point<float> floor) const { return rect.getPosition() + floor * scale; }
        juce::Point<float> floorAt(juce::Point<float> p) const { return (p - rect.getPosition()) / scale; }
    };

    explicit RoomView(RoomProcessor& processor, PictureLookup lookup = nullptr);
    ~RoomView() override;

    Cam cam(const Geo& g) const;
    juce::Rectangle<float> sourceRect(const Geo& g, const Cam& c) const;
    juce::Rectangle<float> micRect(const Geo& g, const Cam& c, int mic) const;
    Plan plan(const Geo& g, const Cam& c) const;
    int hitAt(juce::Point<float> p, bool& inPlan) const;
    // What the tooltip says over a point of the view: empty over the photograph's bare walls and floor.
    juce::String tooltipAt(juce::Point<float> p) const;
    juce::String getTooltip() override { return tooltipAt(getMouseXYRelative().toFloat()); }

    void paint(juce::Graphics&) override;
    void loadRoom();
    juce::Image sized(const char* name, float width, float scale);

    void mouseMove(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void timerCallback() override;

    // The right-click menu over a point: the source or a microphone back to its default place, the microphones
    // back to their default distance from the source, everything back; empty over the bare picture.
    juce::PopupMenu menuAt(juce::Point<float> p);
    juce::LookAndFeel* menuLook = nullptr; // the look the menus are drawn in; the view's own when none

    // The header's two texts: the room on the left, the microphones on the right.
    juce::String roomText(const Geo& g) const;
    juce::String micText(const Geo& g) const;
    // What the picture shows, in words: "Studio, Natural, 7 by 5 m. Source at 3.5, 1.5 m. ..."
    juce::String description(const Geo& g) const;
    // Three-dimensional distance from the source to microphone 0 or 1.
    static float micDistance(const Geo& g, int i)
    {
        const auto d = mic(g, i) - source(g);
        const float dz = g.micZ - g.srcZ;
        return std::sqrt(d.x * d.x + d.y * d.y + dz * dz);
    }

    // Everything a frame of the view shows follows from these: the parameters, the drag and the size. The
    // timer repaints only when they differ from the frame last asked for, so a still view costs nothing.
    struct Frame
    {
        std::array<float, RoomProcessor::kNumParams> values {};
        int32_t dragId = kNothing;
        float dragDy = 0;
        juce::Rectangle<int> bounds;
        // Values bit for bit, so that one that is not a number still compares equal to itself.
        bool operator==(const Frame& o) const
        {
            return std::memcmp(values.data(), o.values.data(), sizeof(float) * values.size()) == 0 &&
                   dragId == o.dragId && std::memcmp(&dragDy, &o.dragDy, sizeof dragDy) == 0 && bounds == o.bounds;
        }
    };
    Frame frame() const;
    Frame shownFrame;
    int32_t framesAsked = 0; // repaints the timer has asked for

    std::map<juce::String, juce::Image> cache;
    RoomProcessor& proc;
    juce::Image roomImage;
    juce::String roomKey;
    int32_t dragId = kNothing;
    bool dragInPlan = false;
    juce::Point<float> grab;
    qx::FineDrag fine; // the mouse as the drag follows it
    int32_t dragCount = 2;
    float dragStartY = 0, dragStartDist = 0, dragMinDist = 0, dragMaxDist = 0, dragDy = 0;
    juce::Point<float> dragSrc, dragDir;
    juce::Point<float> dragOffsets[2];

private:
    juce::Image picture(const char* name) const;
    int choice(const char* id, int lo, int hi) const;
    // The picture names of the current source and microphones.
    const char* sourcePicture() const;
    const char* micPicture(const Geo& g) const;
    // The microphones hit-tested, drawn and moved by the handle: microphone 1 alone for an XY pair.
    static int shownMics(const Geo& g) { return g.micMode == 1 ? 1 : g.numMics; }
    static juce::Point<float> source(const Geo& g) { return { g.srcX, g.srcY }; }
    static juce::Point<float> mic(const Geo& g, int i)
    {
        return i == 0 ? juce::Point<float>(g.mic1X, g.mic1Y) : juce::Point<float>(g.mic2X, g.mic2Y);
    }
    // The drawn height of a microphone: a dynamic one on its short stand stays at 0.6 m.
    float micDrawnHeight(const Geo& g) const;

    void paintBackground(juce::Graphics&, const Geo&, const Cam&);
    void paintObjects(juce::Graphics&, const Geo&, const Cam&);
    void paintSource(juce::Graphics&, const Geo&, const Cam&, float scale);
    void paintMic(juce::Graphics&, const Geo&, const Cam&, int mic, float scale);
    void paintPlan(juce::Graphics&, const Geo&, const Plan&);
    void paintHandle(juce::Graphics&, const Geo&, const Plan&);
    void paintHeader(juce::Graphics&, const Geo&, const Cam&);

    void beginHandleDrag(juce::Point<float> p);
    void dragHandle(juce::Point<float> p);
    void dragObject(juce::Point<float> p);
    void setFraction(const char* id, float fraction);
    // Each parameter to a value as one complete gesture of its own; one already there is left alone.
    void setAsGestures(const std::vector<std::pair<const char*, float>>& fractions);
    void toDefault(std::initializer_list<const char*> ids);
    void distanceToDefault();
    void gesture(bool begin);
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    PictureLookup lookup;
    // The photograph stretched into the picture rectangle once per size, so steady painting only copies it.
    juce::Image roomScaled;
    juce::Rectangle<float> roomScaledKey; // the picture rectangle in physical pixels

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(RoomView)
};
