#pragma once
// The editor the host receives: the plug-in's own editor shown at 100, 85 or 75 %, under a bar with the
// presets (PresetBar) and the window size.
#include "shared/editor/KeyboardFocus.h"
#include "shared/host/HostKeyboard.h"
#include "shared/look/FocusRing.h"
#include "shared/presets/PresetBar.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace qx
{
// "window-size.txt" in the family's folder of the user's application data: "100", "85" or "75".
juce::File uiScaleFile();

class ScaledEditor : public juce::AudioProcessorEditor, private juce::Timer
{
public:
    static constexpr int kBarHeight = 26;
    // Room a host's own title bar and toolbar take above the editor, when choosing the first size.
    static constexpr int kHostChrome = 64;
    // A host may give any size: the content is drawn no smaller or larger than these.
    static constexpr float kMinShown = 0.25f, kMaxShown = 3.0f;

    // Takes ownership of the editor.
    ScaledEditor(juce::AudioProcessor& owner, juce::AudioProcessorEditor* editor);
    ~ScaledEditor() override;

    void apply();
    // The next size in the cycle 100 -> 85 -> 75 -> 100 %, remembered for every editor opened afterwards.
    void cycleScale();

    // The scale a window-size file's text asks for: its leading digits as percent, 85 or 75, else 1.
    static float scaleFromText(const juce::String& text);
    // The largest of the remembered scale, 85 and 75 % whose window fits a screen of that usable height
    // (75 % when none does; the remembered one when the height is unknown).
    static float scaleThatFits(float remembered, int contentHeight, int usableHeight);

    void paint(juce::Graphics&) override;
    void resized() override;
    void childBoundsChanged(juce::Component* child) override;
    // Tab goes round the bar, then the content's controls; the shell itself is where the keys rest after a click.
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;
    void focusGainedWithDirection(FocusChangeType, FocusChangeDirection) override;
    // Undo and redo, wherever in the editor the keys are and no control takes them first (a field being typed
    // into keeps its own).
    bool keyPressed(const juce::KeyPress&) override;

    // The bar keeps the library's drawing, with the family's focus ring.
    LibraryLookWithRing barLook;
    PresetBar presets;
    std::unique_ptr<juce::AudioProcessorEditor> content;
    PushButton scaleButton;
    float scale = 1.0f;
    // What the host actually gave: the content drawn at `shown`, centred under a bar of its width.
    float shown = 1.0f;
    juce::Rectangle<int> bar;
    juce::Rectangle<int> contentSize; // the content's own size when last applied
    juce::uint32 askedAt = 0;         // when the shell last asked its host for a size, or was placed
    juce::Rectangle<int> asked;       // the size last asked for
    bool askedAgain = false;          // whether that request was made a second time
    juce::Rectangle<int> shownTo;     // what a host showed or kept at the last check, where not the shell's size
    // The usable height of the screen the editor opens on; -1 asks the display (tests pin it).
    static inline int assumedScreenHeight = -1;
    bool applying = false;
    // Shows the buttons' tooltips in hosts that have no tooltip window of their own.
    juce::TooltipWindow tooltips { this };
    MouseTakesKeysHome keysHome { *this };
    // After keysHome: the JUCE focus rests on the shell, the window's keys go back to the host.
    HostKeyboard hostKeyboard { *this };
    TabFromTheWindow tabFromTheWindow { *this };

private:
    // Some hosts clip the editor's window without telling it (a host window capped below the editor's
    // height), others keep a larger one than asked: what is shown is then the size to fit into.
    void timerCallback() override;
    void parentHierarchyChanged() override;
    // Fits the content into the size the shell has, whether it asked for it or a host chose it.
    void layOut();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ScaledEditor)
};
} // namespace qx
