#pragma once
// The keyboard inside a host that embeds the editor's window.
#include <juce_gui_basics/juce_gui_basics.h>

namespace qx
{
// Leaves the keyboard with a host that embeds the editor's window. JUCE's X11 windows take the input focus on
// every click, and such hosts then pass every key on to the editor, which uses none: the host's own shortcuts
// (space for the transport) die. After a click, or when the editor's own focus moves, the focus goes back to
// the window that had it, unless text is being typed into the editor. Hosts that pass keys on by themselves,
// and the Standalone's own window, are left alone. Where the window that holds the editor's has the keys itself
// (Qt hosts), X would send every key to the editor's window while the pointer is over it: that window then takes
// no key events until the next click, and the keys go up to the host.
//
// A host may also send the editor's window keys while it keeps the focus (Ardour with its plug-in window's keyboard
// button on, a GTK socket with a key it has no use for): the editor then takes the keys where its own focus last
// was, as if it had them, and keeps them while it uses them, until the next click.
class HostKeyboard : private juce::MouseListener,
                     private juce::FocusChangeListener,
                     private juce::KeyListener,
                     private juce::ComponentListener,
                     private juce::Timer
{
public:
    explicit HostKeyboard(juce::Component& editor);
    ~HostKeyboard() override;

private:
    // Where the keys are is asked of the X server as the pointer comes in and a few times a second while it
    // stays, not on every move (a round trip each, slow over a remote display): the window manager can hand the
    // host's window the keys with the pointer resting over the editor (a box of the editor's closed, a switch
    // between programs). JUCE takes the focus before it reports the press; where the entry came too late to
    // note anything, the keys go to the host's window that holds the editor.
    void mouseEnter(const juce::MouseEvent&) override;
    void lookWhileHovering();
    void mouseDown(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void globalFocusChanged(juce::Component* focused) override;
    void timerCallback() override;
    void noteHostFocus();
    // Whether the editor keeps the keys it has: text being typed, an open menu, keys the host sends it.
    bool keepsKeys() const;
    void giveBack();
    // Keys reach the window's own component when nothing of the editor has the keys.
    bool keyPressed(const juce::KeyPress&, juce::Component*) override;
    void listenToWindow();
    void componentParentHierarchyChanged(juce::Component&) override { listenToWindow(); }
    bool sentByHost() const;

    juce::Component& editor;
    juce::Component::SafePointer<juce::Component> window, lastFocused;
    // The host sent the editor a key it used, and the editor took the keys: no give-back until the next click.
    bool keysFromHost = false;
    // The window of the host's that last had the keys while they were not the editor's: where they go back to.
    unsigned long hostFocus = 0;
    // The window that had the keys when last asked, and the look while the pointer stays over the editor.
    unsigned long lastSeenFocus = 0;
    juce::TimedCallback hover;
};
} // namespace qx
