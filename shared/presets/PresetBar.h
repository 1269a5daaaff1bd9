#pragma once
// The preset part of the editor's bar: "<", the preset button and ">" over the factory and user presets of
// one processor, the preset menu, and the save, rename and delete dialogs; undo and redo, and the A/B pair.
#include "shared/editor/ButtonsAndSelectors.h"
#include "shared/presets/EditingLoop.h"
#include "shared/presets/UserPresets.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace qx
{
// The bar's buttons: panel background, cream text at the given alpha.
void colourBarButton(juce::TextButton& button, juce::uint8 textAlpha);

class PresetBar : public juce::Component, private juce::Timer
{
public:
    explicit PresetBar(juce::AudioProcessor& owner);
    ~PresetBar() override;

    void updatePresetText();
    // Through "Default", the factory presets, then the user presets, and round.
    void stepPreset(int direction);
    void choosePreset(int index);
    void chooseUserPreset(const UserPreset& preset);
    void showPresetMenu();
    // The preset menu as it opens. Its item IDs: "Default" 1 and the factory entries their index + 1, all below
    // kSaveAs; the user section's four commands; the user presets from kUserItems on, kUserItems + their place in
    // userPresets, as many as there are.
    juce::PopupMenu presetMenu() const;
    static constexpr int kSaveAs = 1 << 20, kRename = kSaveAs + 1, kDelete = kSaveAs + 2, kShowFolder = kSaveAs + 3;
    static constexpr int kUserItems = kSaveAs + 16;
    // What the item with that ID does (nothing for 0, a dismissed menu).
    void menuItemChosen(int itemID);
    // Reads the user folder again (another instance may have saved since).
    void rescanUserPresets();
    std::vector<UserPreset> userPresets;
    // The save, rename and delete dialogs, in the editor's look; each acts only once the user confirms.
    void askToSave(const juce::String& typed = {});
    // Saves the current values as the named user preset, which is then the one chosen.
    juce::Result saveAs(const juce::String& name);
    void askToRename();
    void askToDelete();

    // The preset's name, marked when a value differs from it; what says that a host's setting is no preset.
    static constexpr const char* kEditedMark = " *";
    static constexpr const char* kNotAPreset = "Not a preset";

    void undo();
    void redo();
    void switchSetting();
    void copyToOther();
    // The buttons' texts and tooltips as the history and the pair now are.
    void updateEditButtons();

    void resized() override;

    PushButton presetButton, prevButton, nextButton;
    PushButton undoButton, redoButton, abButton, copyButton;
    EditingLoop* const loop;

private:
    juce::AudioProcessor& processor;
    // Follows what the host changes meanwhile: the mark, a restored setting's preset.
    void timerCallback() override;
    // The chosen preset's name without the mark; empty when none is chosen.
    juce::String presetName() const;
    int currentIndex() const;
    juce::File folder() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PresetBar)
};
} // namespace qx
