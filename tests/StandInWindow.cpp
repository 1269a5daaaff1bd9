/*
 * Feeds keys and mouse events into JUCE's own dispatch without a window system. The window creates
 * a peer that claims to be showing and focused, which is what lets the library route input to the
 * shown component. Each event enters through the peer's handler, as a real one would, and the
 * message queue is then drained so that posted effects have happened before the test looks. A bare
 * mouse() call is the exception: it leaves the draining to its caller.
 */
#include "StandInWindow.h"
#include "MessageLoop.h"

namespace
{
// A peer that has the keys and shows everything, and draws nowhere.
struct StandInPeer : juce::ComponentPeer
{
    StandInPeer(StandInWindow& w, int flags) : juce::ComponentPeer(w, flags), window(w) {}
    void* getNativeHandle() const override { return (void*)this; }
    void setVisible(bool) override {}
    void setTitle(const juce::String&) override {}
    void setBounds(const juce::Rectangle<int>& b, bool) override { bounds = b; }
    juce::Rectangle<int> getBounds() const override { return bounds; }
    juce::Point<float> localToGlobal(juce::Point<float> p) override { return p + bounds.getPosition().toFloat(); }
    juce::Point<float> globalToLocal(juce::Point<float> p) override { return p - bounds.getPosition().toFloat(); }
    using juce::ComponentPeer::globalToLocal;
    using juce::ComponentPeer::localToGlobal;
    void setMinimised(bool) override {}
    bool isMinimised() const override { return false; }
    bool isShowing() const override { return true; }
    void setFullScreen(bool) override {}
    bool isFullScreen() const override { return false; }
    void setIcon(const juce::Image&) override {}
    // The point is relative to the window, so the position is dropped: a 200 by 100 window at
    // (300, 50) contains (0, 0) but not (300, 50).
    bool contains(juce::Point<int> p, bool) const override { return bounds.withZeroOrigin().contains(p); }
    OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
    juce::BorderSize<int> getFrameSize() const override { return {}; }
    bool setAlwaysOnTop(bool) override { return false; }
    void toFront(bool) override {}
    void toBehind(juce::ComponentPeer*) override {}
    bool isFocused() const override { return true; }
    // Only counted, since the peer already reports itself focused.
    void grabFocus() override { ++window.windowFocusGrabs; }
    void repaint(const juce::Rectangle<int>&) override {}
    void performAnyPendingRepaintsNow() override {}
    void setAlpha(float) override {}
    juce::StringArray getAvailableRenderingEngines() override { return { "Software Renderer" }; }
    void textInputRequired(juce::Point<int>, juce::TextInputTarget&) override {}
    juce::Rectangle<int> bounds;
    StandInWindow& window;
};
} // namespace

// The false keeps the base constructor from adding the window to the desktop. At that stage the
// override of createNewPeer would not be reached, and the platform's own peer would be asked for.
StandInWindow::StandInWindow(juce::Component& shown) : juce::TopLevelWindow("stand-in", false)
{
    setDropShadowEnabled(false);
    setWantsKeyboardFocus(false);
    setBroughtToFrontOnMouseClick(false);
    setBounds(shown.getLocalBounds());
    addAndMakeVisible(shown);
    addToDesktop();
    setVisible(true);
    getPeer()->handleFocusGain();
}

// Destroys the peer while the window it refers to is still whole. The shown component is not owned
// and stays the caller's.
StandInWindow::~StandInWindow() { removeFromDesktop(); }

juce::ComponentPeer* StandInWindow::createNewPeer(int styleFlags, void*) { return new StandInPeer(*this, styleFlags); }

bool StandInWindow::press(const juce::KeyPress& key)
{
    const bool used = getPeer()->handleKeyPress(key);
    settle();
    return used;
}

bool StandInWindow::press(int keyCode, juce::ModifierKeys mods, juce::juce_wchar character)
{
    return press(juce::KeyPress(keyCode, mods, character));
}

void StandInWindow::mouse(juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods)
{
    // The window system states which keys are held before it hands over the event.
    juce::ModifierKeys::currentModifiers = mods;
    time += 400; // far enough apart that no two presses make a double-click
    getPeer()->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, getLocalPoint(&c, at), mods,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                time);
}

void StandInWindow::drag(juce::Component& c, juce::Point<float> from, const std::vector<juce::Point<float>>& path,
                         juce::ModifierKeys mods)
{
    // JUCE infers presses and releases from changes in the button flags, so `mods` should hold
    // keys only. A path of two points sends five events: move, press, two drags, release.
    const auto down = mods.withFlags(juce::ModifierKeys::leftButtonModifier);
    mouse(c, from, mods);
    mouse(c, from, down);
    for (const auto& p : path)
        mouse(c, p, down);
    mouse(c, path.empty() ? from : path.back(), mods);
    // This state is global, and keys left in it would seem held during later events.
    juce::ModifierKeys::currentModifiers = {};
    settle();
}

void StandInWindow::settle()
{
    // Returns false once nothing is pending, so this never waits for a timer; pumpMessages does
    // that.
    while (juce::detail::dispatchNextMessageOnSystemQueue(true))
    {
    }
}
