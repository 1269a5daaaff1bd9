#pragma once
// The X11 side of an editor embedded in a host's window: the connection JUCE uses, an error trap, and the few
// questions asked of the window tree. Include it first: the X11 declarations come with JUCE's own windowing
// classes, so every request goes through the same connection and lock as everything else JUCE does.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX || JUCE_BSD
namespace qx::x11
{
// The editor's own window inside a host's, with the connection JUCE uses; null where there is none.
inline ::Display* embedded(juce::Component& editor, juce::ComponentPeer*& peer)
{
    peer = editor.getPeer();
    // A window of JUCE's own (the Standalone app) has no embedding host.
    if (peer == nullptr || dynamic_cast<juce::TopLevelWindow*>(&peer->getComponent()) != nullptr)
        return nullptr;
    auto* windowing = juce::XWindowSystem::getInstanceWithoutCreating();
    return windowing != nullptr ? windowing->getDisplay() : nullptr;
}

// Windows of the host's, or of other programs, can vanish between two requests (a menu closed, a window
// destroyed), and an X error on a window that is gone goes to the process's handler: GTK hosts exit on it.
// While this lives, errors are caught and dropped; the lock is held, and requests made before it and during
// it are flushed so that only its own errors are caught.
class ErrorTrap
{
public:
    explicit ErrorTrap(::Display* d) : display(d)
    {
        juce::X11Symbols::getInstance()->xSync(display, False);
        previous = juce::X11Symbols::getInstance()->xSetErrorHandler(ignore);
    }
    ~ErrorTrap()
    {
        juce::X11Symbols::getInstance()->xSync(display, False);
        juce::X11Symbols::getInstance()->xSetErrorHandler(previous);
    }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

private:
    static int ignore(::Display*, XErrorEvent*) { return 0; }
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    ::Display* display;
    XErrorHandler previous = nullptr;
};

inline ::Window windowOf(juce::ComponentPeer& peer)
{
    return (::Window)(juce::pointer_sized_uint)peer.getNativeHandle();
}

inline ::Window parentOf(::Display* display, ::Window window)
{
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (juce::X11Symbols::getInstance()->xQueryTree(display, window, &root, &parent, &children, &count) == 0)
        return 0;
    if (children != nullptr)
        juce::X11Symbols::getInstance()->xFree(children);
    return parent == root ? 0 : parent;
}

// Whether the window is the ancestor or lies inside it.
inline bool inside(::Display* display, ::Window window, ::Window ancestor)
{
    for (int depth = 0; window != 0 && depth < 32; ++depth, window = parentOf(display, window))
        if (window == ancestor)
            return true;
    return false;
}

// Whether the window holds the other one, inside it at any depth.
inline bool holds(::Display* display, ::Window holder, ::Window window)
{
    return holder != 0 && holder != window && inside(display, window, holder);
}

inline bool viewable(::Display* display, ::Window window)
{
    XWindowAttributes a {};
    return window != 0 && juce::X11Symbols::getInstance()->xGetWindowAttributes(display, window, &a) != 0 &&
           a.map_state == IsViewable;
}

// The host's own top-level window above this one: the one the window manager marks as managed (WM_STATE).
inline ::Window managedTopLevel(::Display* display, ::Window window)
{
    auto* x = juce::X11Symbols::getInstance();
    const auto managed = x->xInternAtom(display, "WM_STATE", True);
    if (managed == None)
        return 0;
    for (; window != 0; window = parentOf(display, window))
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        const auto read = x->xGetWindowProperty(display, window, managed, 0, 1, False, AnyPropertyType, &type, &format,
                                                &count, &after, &data);
        if (data != nullptr)
            x->xFree(data);
        if (read == Success && type != None)
            return window;
    }
    return 0;
}

// Whether the window's WM_PROTOCOLS list the protocol.
inline bool speaks(::Display* display, ::Window window, Atom protocols, Atom protocol)
{
    auto* x = juce::X11Symbols::getInstance();
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (x->xGetWindowProperty(display, window, protocols, 0, 64, False, XA_ATOM, &type, &format, &count, &after,
                              &data) == Success &&
        data != nullptr && format == 32)
    {
        const auto* atoms = reinterpret_cast<const unsigned long*>(data);
        for (unsigned long i = 0; i < count; ++i)
            found = found || atoms[i] == protocol;
    }
    if (data != nullptr)
        x->xFree(data);
    return found;
}

// Asks a top-level window to take the keyboard as its window manager would (ICCCM's WM_TAKE_FOCUS), so that
// it hands them to whichever of its windows it keeps for them; one that does not take part gets them itself.
inline void handKeysTo(::Display* display, ::Window topLevel)
{
    auto* x = juce::X11Symbols::getInstance();
    const auto protocols = x->xInternAtom(display, "WM_PROTOCOLS", True);
    const auto takeFocus = x->xInternAtom(display, "WM_TAKE_FOCUS", True);
    if (protocols == None || takeFocus == None || !speaks(display, topLevel, protocols, takeFocus))
    {
        x->xSetInputFocus(display, topLevel, RevertToParent, CurrentTime);
        return;
    }
    XEvent message {};
    message.xclient.type = ClientMessage;
    message.xclient.window = topLevel;
    message.xclient.message_type = protocols;
    message.xclient.format = 32;
    message.xclient.data.l[0] = (long)takeFocus;
    message.xclient.data.l[1] = CurrentTime;
    x->xSendEvent(display, topLevel, False, NoEventMask, &message);
}

// A viewable window directly inside the top-level that neither is nor holds `ours`, or 0.
inline ::Window windowBeside(::Display* display, ::Window topLevel, ::Window ours)
{
    ::Window root = 0, parent = 0, *children = nullptr, found = 0;
    unsigned int count = 0;
    if (topLevel == 0 ||
        juce::X11Symbols::getInstance()->xQueryTree(display, topLevel, &root, &parent, &children, &count) == 0)
        return 0;
    for (unsigned int i = 0; i < count && found == 0; ++i)
        if (viewable(display, children[i]) && !inside(display, ours, children[i]))
            found = children[i];
    if (children != nullptr)
        juce::X11Symbols::getInstance()->xFree(children);
    return found;
}

// Whether the window itself takes key events. While a window that holds it has the keyboard, X sends each key to
// the window under the pointer inside that one; a window that does not take them passes them up to its parent.
inline void takeKeys(::Display* display, ::Window window, bool take)
{
    XWindowAttributes a {};
    if (juce::X11Symbols::getInstance()->xGetWindowAttributes(display, window, &a) == 0)
        return;
    constexpr long keys = KeyPressMask | KeyReleaseMask;
    const auto mask = take ? (a.your_event_mask | keys) : (a.your_event_mask & ~keys);
    if (mask != a.your_event_mask)
        juce::X11Symbols::getInstance()->xSelectInput(display, window, mask);
}

// Gives the keys to a window that holds ours. Ours then takes no key events, so the keys X would send it while
// the pointer is over it go up to the holder.
inline void giveKeysToHolder(::Display* display, ::Window holder, ::Window ours)
{
    juce::X11Symbols::getInstance()->xSetInputFocus(display, holder, RevertToParent, CurrentTime);
    takeKeys(display, ours, false);
}

// The window that has the keyboard, or 0 when none does or the pointer's window gets it.
inline ::Window focusedWindow(::Display* display)
{
    ::Window focus = 0;
    int revert = 0;
    juce::X11Symbols::getInstance()->xGetInputFocus(display, &focus, &revert);
    return focus == PointerRoot ? 0 : focus;
}
} // namespace qx::x11
#endif
