#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// A window on a desktop that is not there. With it the library's own keyboard focus, key dispatch (Tab
// included), mouse dispatch and accessibility run headless exactly as in a real window, which they refuse
// to do for a component on no window at all. It shows one component, at its own size. It is a window of the
// library's own, as the Standalone's is, so nothing asks the window system about it; unlike the Standalone's it
// neither takes the keys itself nor comes to the front on a click, as a plug-in host's window does not.
class StandInWindow : public juce::TopLevelWindow
{
public:
    explicit StandInWindow(juce::Component& shown);
    ~StandInWindow() override;

    // A key as the window system hands it over (to the focused component and up, then Tab's own handling),
    // and what the library posts to the message loop for it.
    bool press(const juce::KeyPress& key);
    bool press(int keyCode, juce::ModifierKeys mods = {}, juce::juce_wchar character = 0);
    // A press, moves and release of the left button, at points in `c`'s own coordinates, and what follows.
    void drag(juce::Component& c, juce::Point<float> from, const std::vector<juce::Point<float>>& path,
              juce::ModifierKeys mods = {});
    void click(juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods = {}) { drag(c, at, {}, mods); }
    // One mouse event: the pointer at a point in `c`'s coordinates with these buttons and keys held.
    void mouse(juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods);

    // Runs the messages the library posts for itself (focus rings, button presses) until none are left.
    static void settle();

    // How often the window was asked to take the keys from the window system, as a click on a component that
    // takes the focus does: the host's keys go with it.
    int windowFocusGrabs = 0;

private:
    juce::ComponentPeer* createNewPeer(int styleFlags, void*) override;
    juce::int64 time = 1000;
};
