#pragma once
#include "StandInWindow.h"
#include "shared/editor/ContextMenu.h"

#include <vector>

// Keeps the menus a right-click opens, instead of showing them.
struct KeptMenus
{
    KeptMenus()
    {
        qx::ContextMenu::shown = [this](const juce::PopupMenu& m, juce::Component&) { menus.push_back(m); };
    }
    ~KeptMenus() { qx::ContextMenu::shown = nullptr; }
    // Runs the item of the last menu whose text starts so; false when there is none.
    bool choose(const juce::String& start)
    {
        if (menus.empty())
            return false;
        for (juce::PopupMenu::MenuItemIterator it(menus.back()); it.next();)
            if (it.getItem().text.startsWith(start) && it.getItem().action)
            {
                it.getItem().action();
                StandInWindow::settle();
                return true;
            }
        return false;
    }
    std::vector<juce::PopupMenu> menus;
};
