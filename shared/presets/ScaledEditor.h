#pragma once
// The editor the host receives: the plug-in's own editor shown at 100, 85 or 75 %, under a bar with the
// factory presets and the window size.
#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace qx
{
// "window-size.txt" in the family's folder of the user's application data: "100", "85" or "75".
juce::File uiScaleFile();

class ScaledEditor : public juce::AudioProcessorEditor
{
public:
    static constexpr int kBarHeight = 26;

    // Takes ownership of the editor.
    ScaledEditor(juce::AudioProcessor& owner, juce::AudioProcessorEditor* editor);
    ~ScaledEditor() override;

    void apply();
    void updatePresetText();
    void stepPreset(int direction);
    void choosePreset(int index);
    void showPresetMenu();
    // The preset menu as it opens: items numbered index + 1.
    juce::PopupMenu presetMenu() const;
    // The next size in the cycle 100 -> 85 -> 75 -> 100 %, remembered for every editor opened afterwards.
    void cycleScale();

    // The scale a window-size file's text asks for: its leading digits as percent, 85 or 75, else 1.
    static float scaleFromText(const juce::String& text);

    void paint(juce::Graphics&) override;
    void resized() override;
    void childBoundsChanged(juce::Component* child) override;

    juce::TextButton presetButton, prevButton, nextButton;
    std::unique_ptr<juce::AudioProcessorEditor> content;
    juce::TextButton scaleButton;
    float scale = 1.0f;
    bool applying = false;
    // Shows the buttons' tooltips in hosts that have no tooltip window of their own.
    juce::TooltipWindow tooltips { this };

private:
    int currentIndex() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ScaledEditor)
};
} // namespace qx
