#include "shared/host/X11Windows.h"

#include "shared/host/HostKeyboard.h"

namespace qx
{
#if JUCE_LINUX || JUCE_BSD
using namespace x11;
#endif

HostKeyboard::HostKeyboard(juce::Component& e) : editor(e), hover([this] { lookWhileHovering(); })
{
    editor.addMouseListener(this, true);
    editor.addComponentListener(this);
    juce::Desktop::getInstance().addFocusChangeListener(this);
}

HostKeyboard::~HostKeyboard()
{
    stopTimer();
    if (window != nullptr)
        window->removeKeyListener(this);
    juce::Desktop::getInstance().removeFocusChangeListener(this);
    editor.removeComponentListener(this);
    editor.removeMouseListener(this);
}

void HostKeyboard::mouseEnter(const juce::MouseEvent&)
{
    listenToWindow();
    // Entering each control inside the editor is an entry too: the X server is asked only as the pointer comes
    // into the editor itself.
    if (hover.isTimerRunning())
        return;
    noteHostFocus();
    hover.startTimer(200);
}

void HostKeyboard::lookWhileHovering()
{
    if (!editor.isMouseOver(true))
    {
        hover.stopTimer();
        return;
    }
#if JUCE_LINUX || JUCE_BSD
    juce::ComponentPeer* peer = nullptr;
    auto* display = embedded(editor, peer);
    if (display == nullptr)
        return;
    {
        // One round trip while nothing changes; the window tree is asked only when the keys moved.
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        if (focusedWindow(display) == lastSeenFocus)
            return;
    }
    noteHostFocus();
#endif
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
    lastSeenFocus = focus;
    const auto host = managedTopLevel(display, ours);
    if (focus != 0 && host != 0 && inside(display, focus, host) && !inside(display, focus, ours))
        hostFocus = focus;
    // A host whose own window keeps the keys (Qt's do) would get none while the pointer is over the editor.
    takeKeys(display, ours, !holds(display, focus, ours));
#endif
}

void HostKeyboard::mouseDown(const juce::MouseEvent&)
{
    keysFromHost = false;
#if JUCE_LINUX || JUCE_BSD
    // JUCE took the X focus for the press: the keys typed now are the editor's.
    juce::ComponentPeer* peer = nullptr;
    if (auto* display = embedded(editor, peer))
    {
        const ErrorTrap trap(display);
        takeKeys(display, windowOf(*peer), true);
    }
#endif
}

// Runs after the clicked control's own handling, at the release: a value's field opens only then, and keys
// handed to the host at the press would land after it opened and close it.
void HostKeyboard::mouseUp(const juce::MouseEvent&) { giveBack(); }

void HostKeyboard::listenToWindow()
{
    auto* top = editor.getTopLevelComponent();
    if (top == window.getComponent())
        return;
    if (window != nullptr)
        window->removeKeyListener(this);
    window = top;
    top->addKeyListener(this);
}

// A key reached the editor's window while the X focus is elsewhere: only the host can have sent it.
bool HostKeyboard::sentByHost() const
{
#if JUCE_LINUX || JUCE_BSD
    juce::ComponentPeer* peer = nullptr;
    auto* display = embedded(editor, peer);
    if (display == nullptr)
        return false;
    const ErrorTrap trap(display);
    return !inside(display, focusedWindow(display), windowOf(*peer));
#else
    return false;
#endif
}

bool HostKeyboard::keyPressed(const juce::KeyPress& key, juce::Component*)
{
    if (!sentByHost())
        return false;
    // Offered where the editor's own focus last was, up through its parents, as the library offers a key to the
    // control that holds the keys; Tab moves on from there, or to the first stop.
    juce::Component* from = lastFocused != nullptr && lastFocused->isShowing() ? lastFocused.getComponent() : nullptr;
    juce::Component* takes = from;
    bool used = false;
    for (auto* c = from; c != nullptr && c != window.getComponent() && !used; c = c->getParentComponent())
        used = c->keyPressed(key);
    if (!used && key.isKeyCode(juce::KeyPress::tabKey))
    {
        const auto order = editor.createKeyboardFocusTraverser();
        if (from != nullptr)
            takes = key.getModifiers().isShiftDown() ? order->getPreviousComponent(from)
                                                     : order->getNextComponent(from);
        if (takes == nullptr)
            takes = order->getDefaultComponent(&editor);
        used = takes != nullptr;
    }
    if (!used)
        return false;
    keysFromHost = true;
    if (takes != nullptr)
        takes->grabKeyboardFocus();
    return true;
}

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
    lastFocused = focused;
    // The keys may have come into the editor's window without a click (a host handing them over): it takes
    // key events again.
    noteHostFocus();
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

bool HostKeyboard::keepsKeys() const
{
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
        if ((focused == &editor || editor.isParentOf(focused)) &&
            dynamic_cast<juce::TextInputTarget*>(focused) != nullptr)
            return true;
    // An open menu of the editor's keeps the keys it took (Escape, the arrows, Return) until it closes.
    return keysFromHost || juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0;
}

void HostKeyboard::timerCallback()
{
    stopTimer();
    noteHostFocus();
#if JUCE_LINUX || JUCE_BSD
    // A host that hands the keys straight back to the window it embeds (jalv's Qt window does, asked to take
    // them) gets them on another window of its own, beside the editor's: its shortcuts work from any.
    juce::ComponentPeer* peer = nullptr;
    auto* display = embedded(editor, peer);
    if (display == nullptr || keepsKeys())
        return;
    const ErrorTrap trap(display);
    const auto ours = windowOf(*peer);
    if (!inside(display, focusedWindow(display), ours))
        return;
    const auto host = managedTopLevel(display, ours);
    if (const auto beside = windowBeside(display, host, ours); beside != 0)
        juce::X11Symbols::getInstance()->xSetInputFocus(display, beside, RevertToParent, CurrentTime);
    // A host that does not answer (Qtractor's plug-in window) gets them on its own window.
    else if (host != 0)
        giveKeysToHolder(display, host, ours);
#endif
}

void HostKeyboard::giveBack()
{
#if JUCE_LINUX || JUCE_BSD
    juce::ComponentPeer* peer = nullptr;
    auto* display = embedded(editor, peer);
    if (display == nullptr)
        return;
    if (keepsKeys())
        return;
    const auto handed = [&] {
        const ErrorTrap trap(display);
        const auto ours = windowOf(*peer);
        if (!inside(display, focusedWindow(display), ours))
            return false;
        // Back where the keys were, while that window is still there.
        const auto target = (::Window)hostFocus;
        const auto host = managedTopLevel(display, ours);
        // Not straight to a window that holds the editor's (a host's own top-level): asked through the host,
        // a GTK window puts them on the window it keeps for them, and one that does not answer gets them
        // shortly after all the same.
        if (viewable(display, target) && host != 0 && inside(display, target, host) && !inside(display, target, ours) &&
            !holds(display, target, ours))
            juce::X11Symbols::getInstance()->xSetInputFocus(display, target, RevertToParent, CurrentTime);
        else if (host != 0)
        {
            handKeysTo(display, host);
            // The host places the keys in its own time: where they land is noted once, shortly after, so the
            // next give-back hands them there directly rather than through the host again (which would land
            // late and take them from a menu the click opened).
            startTimer(150);
        }
        return true;
    }();
    // A field closed by Return leaves the library's focus on its knob, and some hosts never tell JUCE that its
    // window lost the keys: the knob would keep a ring that says the keys are still the editor's.
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent();
        handed && focused != nullptr && (focused == &editor || editor.isParentOf(focused)))
        focused->giveAwayKeyboardFocus();
#endif
}
} // namespace qx
