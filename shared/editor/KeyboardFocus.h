#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace qx
{
// Tab order as a reader reads an editor: the leading components (a bar above it), then the stops of its content
// in the content's own order, and round again; Shift+Tab backwards. From inside a stop (a knob's open text
// field) Tab moves on from that stop; from anywhere else it starts at either end.
class ReadingOrder : public juce::ComponentTraverser
{
public:
    ReadingOrder(const std::vector<juce::Component*>& leading, juce::Component& content);

    juce::Component* getDefaultComponent(juce::Component* parent) override;
    juce::Component* getNextComponent(juce::Component* current) override { return step(current, 1); }
    juce::Component* getPreviousComponent(juce::Component* current) override { return step(current, -1); }
    std::vector<juce::Component*> getAllComponents(juce::Component* parent) override;

    std::vector<juce::Component*> stops;

private:
    juce::Component* step(juce::Component* current, int direction) const;
};

// Takes the keys home whenever the mouse is pressed inside home, except in the text field being typed into:
// after a click no control holds the keys unseen, and Tab goes on from home.
class MouseTakesKeysHome : public juce::MouseListener
{
public:
    explicit MouseTakesKeysHome(juce::Component& homeComponent) : home(homeComponent) {}
    void mouseDown(const juce::MouseEvent&) override;

private:
    juce::Component& home;
};
// Tab pressed while the window around home holds the keys itself (a window of the library's own, as the
// Standalone's, takes them when it opens) goes into home's order, at the first stop or, with Shift, the last; any
// other key goes to home's own keyPressed (its shortcuts).
class TabFromTheWindow : public juce::KeyListener
{
public:
    explicit TabFromTheWindow(juce::Component& homeComponent) : home(homeComponent) {}
    ~TabFromTheWindow() override;
    // Listens to home's window now: call when home's place in the hierarchy changes.
    void follow();
    bool keyPressed(const juce::KeyPress&, juce::Component* originator) override;

private:
    juce::Component& home;
    juce::WeakReference<juce::Component> window;
};
} // namespace qx
