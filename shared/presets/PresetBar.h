#pragma once
// The preset part of the editor's bar: "<", the preset button and ">" over the factory and user presets of
// one processor, the preset menu, and the save, rename and delete dialogs.
#include "shared/editor/ButtonsAndSelectors.h"
#include "shared/presets/UserPresets.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace qx
{
// The bar's buttons: panel background, cream text at the given alpha.
void colourBarButton(juce::TextButton& button, juce::uint8 textAlpha);

class PresetBar : public juce::Component
{
public:
    explicit PresetBar(juce::AudioProcessor& owner);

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
    void askToRename();
    void askToDelete();

    void resized() override;

    PushButton presetButton, prevButton, nextButton;

private:
    juce::AudioProcessor& processor;
    int currentIndex() const;
    juce::File folder() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PresetBar)
};
} // namespace qx
