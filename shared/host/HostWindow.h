#pragma once
// What a host that embeds the editor's window learns of the size the editor wants, and what the editor learns of the
// host's window.
#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace qx
{
// Tells a host that embeds the editor's own native window (an LV2 host through its X11 wrapper) the size
// the editor now asks for. Such hosts size their window from the child window's base-size hint and would
// otherwise keep the size it opened at. Does nothing where the editor sits in a window of its own.
void announceSizeToHost(juce::Component& editor);

// The part of the editor a host actually shows, in the editor's own pixels: its window cut by every
// enclosing window of the host. None where the editor sits in a window of its own or nothing can be known.
std::optional<juce::Rectangle<int>> shownAreaOf(juce::Component& editor);

// The size of the host's window that holds the editor's own, in the editor's pixels. None where the editor sits in
// a window of its own or nothing can be known.
std::optional<juce::Rectangle<int>> hostAreaOf(juce::Component& editor);

// Keeps a dialog of the editor's above the host's window that holds the editor (a window manager would otherwise
// let the host's window cover it). Does nothing where the editor sits in a window of its own.
void keepAboveHost(juce::Component& dialog, juce::Component& editor);
} // namespace qx
