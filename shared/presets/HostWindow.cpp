// The X11 declarations come with JUCE's own windowing classes, so the hint goes through the same
// connection and lock as everything else JUCE does with the window.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "shared/presets/HostWindow.h"

namespace qx
{
#if JUCE_LINUX || JUCE_BSD
namespace
{
// The editor's own window inside a host's, with the connection JUCE uses; null where there is none.
::Display* embedded(juce::Component& editor, juce::ComponentPeer*& peer)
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

::Window windowOf(juce::ComponentPeer& peer) { return (::Window)(juce::pointer_sized_uint)peer.getNativeHandle(); }

::Window parentOf(::Display* display, ::Window window)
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
bool inside(::Display* display, ::Window window, ::Window ancestor)
{
    for (int depth = 0; window != 0 && depth < 32; ++depth, window = parentOf(display, window))
        if (window == ancestor)
            return true;
    return false;
}

bool viewable(::Display* display, ::Window window)
{
    XWindowAttributes a {};
    return window != 0 && juce::X11Symbols::getInstance()->xGetWindowAttributes(display, window, &a) != 0 &&
           a.map_state == IsViewable;
}

// The host's own top-level window above this one: the one the window manager marks as managed (WM_STATE).
::Window managedTopLevel(::Display* display, ::Window window)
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
bool speaks(::Display* display, ::Window window, Atom protocols, Atom protocol)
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
void handKeysTo(::Display* display, ::Window topLevel)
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

// The window that has the keyboard, or 0 when none does or the pointer's window gets it.
::Window focusedWindow(::Display* display)
{
    ::Window focus = 0;
    int revert = 0;
    juce::X11Symbols::getInstance()->xGetInputFocus(display, &focus, &revert);
    return focus == PointerRoot ? 0 : focus;
}
} // namespace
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
    juce::Point<int> offset;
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
        shown = shown.getIntersection(juce::Rectangle<int>(-offset.x, -offset.y, p.width, p.height));
        window = parent;
        a = p;
    }
    const double scale = peer->getPlatformScaleFactor();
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
    const auto parent = parentOf(display, windowOf(*peer));
    XWindowAttributes a {};
    if (parent == 0 || juce::X11Symbols::getInstance()->xGetWindowAttributes(display, parent, &a) == 0)
        return std::nullopt;
    const auto area = juce::Rectangle<float>((float)a.width, (float)a.height) / (float)peer->getPlatformScaleFactor();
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
    if (display == nullptr || dialogPeer == nullptr)
        return;
    auto* x = juce::X11Symbols::getInstance();
    const ErrorTrap trap(display);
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

HostKeyboard::HostKeyboard(juce::Component& e) : editor(e)
{
    editor.addMouseListener(this, true);
    juce::Desktop::getInstance().addFocusChangeListener(this);
}

HostKeyboard::~HostKeyboard()
{
    stopTimer();
    juce::Desktop::getInstance().removeFocusChangeListener(this);
    editor.removeMouseListener(this);
}

void HostKeyboard::noteHostFocus()
{
#if JUCE_LINUX || JUCE_BSD
    juce::ComponentPeer* peer = nullptr;
    auto* display = embedded(editor, peer);
    if (display == nullptr)
        return;
    const ErrorTrap trap(display);
    // Only a window of the host's own window that holds this editor: never another program's, never another
    // plug-in window of the same host, never a menu of the editor's own.
    const auto ours = windowOf(*peer);
    const auto focus = focusedWindow(display);
    const auto host = managedTopLevel(display, ours);
    if (focus != 0 && host != 0 && inside(display, focus, host) && !inside(display, focus, ours))
        hostFocus = focus;
#endif
}

// Runs after the clicked control's own handling, so a text field the click opened has the focus by then.
void HostKeyboard::mouseDown(const juce::MouseEvent&) { giveBack(); }

namespace
{
// A text field open inside the component, or null.
juce::TextEditor* openFieldIn(juce::Component& c)
{
    for (auto* child : c.getChildren())
    {
        if (auto* field = dynamic_cast<juce::TextEditor*>(child); field != nullptr && field->isShowing())
            return field;
        if (auto* inner = openFieldIn(*child))
            return inner;
    }
    return nullptr;
}
} // namespace

void HostKeyboard::globalFocusChanged(juce::Component* focused)
{
    if (focused == nullptr || (focused != &editor && !editor.isParentOf(focused)))
        return;
    // A click takes the X focus for JUCE's window, and JUCE learns it has it only after the click has opened a
    // field: it then hands the keys to what had them when the window last lost them (the knob), over the field,
    // which never hears that it lost them and stays open, deaf. The field, still open, takes them again.
    if (auto* field = openFieldIn(editor); field != nullptr && field != focused)
    {
        field->grabKeyboardFocus();
        return;
    }
    giveBack();
}

void HostKeyboard::giveBack()
{
#if JUCE_LINUX || JUCE_BSD
    juce::ComponentPeer* peer = nullptr;
    auto* display = embedded(editor, peer);
    if (display == nullptr)
        return;
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
        if ((focused == &editor || editor.isParentOf(focused)) &&
            dynamic_cast<juce::TextInputTarget*>(focused) != nullptr)
            return;
    // An open menu of the editor's keeps the keys it took (Escape, the arrows, Return) until it closes.
    if (juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0)
        return;
    const ErrorTrap trap(display);
    const auto ours = windowOf(*peer);
    if (!inside(display, focusedWindow(display), ours))
        return;
    // Back where the keys were, while that window is still there. Not to a window that holds the editor: X
    // gives the keys of a window to the one under the pointer inside it, which would be the editor again.
    const auto target = (::Window)hostFocus;
    const auto host = managedTopLevel(display, ours);
    if (viewable(display, target) && host != 0 && inside(display, target, host) && !inside(display, target, ours) &&
        !inside(display, ours, target))
        juce::X11Symbols::getInstance()->xSetInputFocus(display, target, RevertToParent, CurrentTime);
    else if (host != 0)
    {
        handKeysTo(display, host);
        // The host places the keys in its own time: where they land is noted once, shortly after, so the next
        // give-back hands them there directly rather than through the host again (which would land late and
        // take them from a menu the click opened).
        startTimer(150);
    }
#endif
}
} // namespace qx
