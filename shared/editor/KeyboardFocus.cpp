/*
 * Decides where the keyboard focus goes. ReadingOrder gathers its stops once, when built, and
 * steps round that list. MouseTakesKeysHome brings the focus back to home on a press, and
 * TabFromTheWindow carries keys from the enclosing window into home; it hears nothing until follow
 * has been called.
 */
#include "shared/editor/KeyboardFocus.h"

#include <algorithm>

namespace qx
{
namespace
{
bool canTakeKeys(const juce::Component& c) { return c.isShowing() && c.isEnabled() && c.getWantsKeyboardFocus(); }
} // namespace

ReadingOrder::ReadingOrder(const std::vector<juce::Component*>& leading, juce::Component& content)
{
    for (auto* c : leading)
        if (canTakeKeys(*c))
            stops.push_back(c);
    // A control's own parts (a knob's text field) are not stops of their own.
    for (auto* c : juce::KeyboardFocusTraverser().getAllComponents(&content))
        if (std::none_of(stops.begin(), stops.end(), [c](auto* s) { return s->isParentOf(c); }))
            stops.push_back(c);
}

juce::Component* ReadingOrder::step(juce::Component* current, int direction) const
{
    if (stops.empty())
        return nullptr;
    // Climbs from the focused component to the stop that holds it, so a part inside a stop counts
    // as that stop.
    for (auto* c = current; c != nullptr; c = c->getParentComponent())
        if (const auto at = std::find(stops.begin(), stops.end(), c); at != stops.end())
        {
            const auto n = (long)stops.size();
            // Adding n keeps the remainder from going negative: with 4 stops, one back from the
            // first is (0 - 1 + 4) % 4 = 3, the last.
            return stops[(size_t)(((at - stops.begin()) + direction + n) % n)];
        }
    return direction > 0 ? stops.front() : stops.back();
}

std::vector<juce::Component*> ReadingOrder::getAllComponents(juce::Component* parent)
{
    std::vector<juce::Component*> inside;
    // Leading stops that lie outside parent are left out, and a null parent gives an empty list.
    for (auto* s : stops)
        if (parent != nullptr && parent->isParentOf(s))
            inside.push_back(s);
    return inside;
}

juce::Component* ReadingOrder::getDefaultComponent(juce::Component* parent)
{
    const auto inside = getAllComponents(parent);
    return inside.empty() ? nullptr : inside.front();
}

void MouseTakesKeysHome::mouseDown(const juce::MouseEvent& e)
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused == nullptr || focused == &home || !home.isParentOf(focused))
        return;
    // The press may land on a child of the text field, hence the isParentOf test.
    const bool typingHere = dynamic_cast<juce::TextEditor*>(focused) != nullptr &&
                            (e.originalComponent == focused || focused->isParentOf(e.originalComponent));
    if (!typingHere)
        home.grabKeyboardFocus();
}
TabFromTheWindow::~TabFromTheWindow()
{
    if (window != nullptr)
        window->removeKeyListener(this);
}

void TabFromTheWindow::follow()
{
    if (window != nullptr)
        window->removeKeyListener(this);
    window = home.getTopLevelComponent();
    // Without a parent, home is its own top level, and listening there would hand home its own
    // keys a second time.
    if (window == &home)
        window = nullptr;
    if (window != nullptr)
        window->addKeyListener(this);
}

bool TabFromTheWindow::keyPressed(const juce::KeyPress& key, juce::Component* originator)
{
    const auto mods = key.getModifiers();
    // Keys for home itself (its shortcuts) come to it too while the window has them.
    if (key.getKeyCode() != juce::KeyPress::tabKey)
        return originator != nullptr && originator == window.get() && home.isShowing() && home.keyPressed(key);
    // Tab with Ctrl, Alt or Cmd is left for others to handle.
    if (mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown() ||
        originator != juce::Component::getCurrentlyFocusedComponent() || !home.isShowing())
        return false;
    home.moveKeyboardFocusToSibling(!mods.isShiftDown());
    return true;
}
} // namespace qx
