#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace qx
{
// The editor's right-click menus: drawn in the given look or that of the component clicked, at the pointer. A chosen
// item's action runs once the menu has closed; an open menu keeps the keys until then.
struct ContextMenu
{
    static void show(juce::PopupMenu menu, juce::Component& target, juce::LookAndFeel* look = nullptr);
    // Where menus go instead of the screen, while set (tests keep them here to read and choose from).
    static inline std::function<void(const juce::PopupMenu&, juce::Component&)> shown;
};
} // namespace qx
