/*
 * Exchanges sizes and stacking with the host's X11 windows around an embedded editor. Each
 * function first asks embedded() for JUCE's connection and the editor's peer, and gives up without
 * them; an ErrorTrap then covers its requests, since host windows can vanish in between. X counts
 * physical pixels, so sizes pass through the peer's scale factor on the way in or out. On other
 * platforms nothing is sent and the queries return none.
 */
#include "shared/host/X11Windows.h"

#include "shared/host/HostWindow.h"

namespace qx
{
#if JUCE_LINUX || JUCE_BSD
using namespace x11;
#endif

void announceSizeToHost(juce::Component& editor)
{
#if JUCE_LINUX || JUCE_BSD
    juce::ComponentPeer* peer = nullptr;
    auto* display = embedded(editor, peer);
    if (display == nullptr)
        return;
    // The editor's own size as it stands in the window, whether or not the host has resized the window yet.
    const double scale = peer->getPlatformScaleFactor();
    const auto area = peer->getComponent().getLocalArea(&editor, editor.getLocalBounds().toFloat());
    // At a scale of 1.5, an area of 600 x 400 is announced as 900 x 600.
    const int width = juce::roundToInt(area.getWidth() * scale);
    const int height = juce::roundToInt(area.getHeight() * scale);
    if (width <= 0 || height <= 0)
        return;
    auto* x = juce::X11Symbols::getInstance();
    const ErrorTrap trap(display);
    if (auto* hints = x->xAllocSizeHints())
    {
        // The size JUCE itself states (user-specified), and the same as the base size hosts read.
        hints->flags = USSize | PBaseSize;
        hints->width = hints->base_width = width;
        hints->height = hints->base_height = height;
        // This replaces the whole hints property, and only fields named in the flags count: any
        // further limit has to be set in the same struct.
        x->xSetWMNormalHints(display, windowOf(*peer), hints);
        x->xFree(hints);
    }
#else
    juce::ignoreUnused(editor);
#endif
}

std::optional<juce::Rectangle<int>> shownAreaOf(juce::Component& editor)
{
#if JUCE_LINUX || JUCE_BSD
    juce::ComponentPeer* peer = nullptr;
    auto* display = embedded(editor, peer);
    if (display == nullptr)
        return std::nullopt;
    auto* x = juce::X11Symbols::getInstance();
    const ErrorTrap trap(display);
    auto window = windowOf(*peer);
    XWindowAttributes a {};
    if (x->xGetWindowAttributes(display, window, &a) == 0)
        return std::nullopt;
    // The window's own rectangle, in its parent's coordinates at each step up.
    juce::Rectangle<int> shown(0, 0, a.width, a.height);
    // Sum of the window positions passed so far: where the editor's window stands inside the
    // ancestor being looked at.
    juce::Point<int> offset;
    // A tree deeper than 16 levels keeps the cut made so far.
    for (int depth = 0; depth < 16; ++depth)
    {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (x->xQueryTree(display, window, &root, &parent, &children, &count) == 0)
            return std::nullopt;
        if (children != nullptr)
            x->xFree(children);
        // The top level stops the walk: where it stands on the screen clips nothing.
        if (parent == 0 || parent == root)
            break;
        XWindowAttributes p {};
        if (x->xGetWindowAttributes(display, parent, &p) == 0)
            return std::nullopt;
        offset += { a.x, a.y };
        // The ancestor seen from the editor's window starts at minus the offset. An 800 x 600
        // window at (10, -50) in a 500 x 400 parent sees that parent at (-10, 50), which leaves
        // (0, 50, 490, 400) shown.
        shown = shown.getIntersection(juce::Rectangle<int>(-offset.x, -offset.y, p.width, p.height));
        window = parent;
        // `a` has to describe `window` at the start of each step, as its position is added to the
        // offset next.
        a = p;
    }
    const double scale = peer->getPlatformScaleFactor();
    // Rounded outwards, so a partly shown pixel counts as shown.
    return editor.getLocalArea(&peer->getComponent(), shown.toFloat() / (float)scale).getSmallestIntegerContainer();
#else
    juce::ignoreUnused(editor);
    return std::nullopt;
#endif
}

std::optional<juce::Rectangle<int>> hostAreaOf(juce::Component& editor)
{
#if JUCE_LINUX || JUCE_BSD
    juce::ComponentPeer* peer = nullptr;
    auto* display = embedded(editor, peer);
    if (display == nullptr)
        return std::nullopt;
    const ErrorTrap trap(display);
    // The direct parent, not the host's top level; it is 0 when that parent is the root window.
    const auto parent = parentOf(display, windowOf(*peer));
    XWindowAttributes a {};
    if (parent == 0 || juce::X11Symbols::getInstance()->xGetWindowAttributes(display, parent, &a) == 0)
        return std::nullopt;
    const auto area = juce::Rectangle<float>((float)a.width, (float)a.height) / (float)peer->getPlatformScaleFactor();
    // Only the size means anything here, so the position that the conversion brings along is
    // dropped.
    return editor.getLocalArea(&peer->getComponent(), area).getSmallestIntegerContainer().withZeroOrigin();
#else
    juce::ignoreUnused(editor);
    return std::nullopt;
#endif
}

void keepAboveHost(juce::Component& dialog, juce::Component& editor)
{
#if JUCE_LINUX || JUCE_BSD
    juce::ComponentPeer* peer = nullptr;
    auto* display = embedded(editor, peer);
    auto* dialogPeer = dialog.getPeer();
    // The dialog needs its native window before this call; without a peer nothing is set.
    if (display == nullptr || dialogPeer == nullptr)
        return;
    auto* x = juce::X11Symbols::getInstance();
    const ErrorTrap trap(display);
    // Held as a ::Window because Xlib reads 32-bit property data as an array of longs, whatever
    // their size in memory.
    const ::Window host = managedTopLevel(display, windowOf(*peer));
    if (host == 0)
        return;
    // WM_TRANSIENT_FOR (a predefined atom): a window of the host's, kept above it.
    x->xChangeProperty(display, windowOf(*dialogPeer), XA_WM_TRANSIENT_FOR, XA_WINDOW, 32, PropModeReplace,
                       reinterpret_cast<const unsigned char*>(&host), 1);
#else
    juce::ignoreUnused(dialog, editor);
#endif
}
} // namespace qx
