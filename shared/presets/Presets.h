#pragma once
// Factory presets of the qx plug-in family: the banks, their lookup by plug-in name, the preset index
// kept per processor, and applying a preset to a processor's parameters.
#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace qx
{
struct PresetValue
{
    const char* param;
    float number;
    const char* text; // a choice's item, or text for the parameter's own conversion; null when number is meant
};

struct Preset
{
    const char* name; // a leading '#' marks a category header
    std::vector<PresetValue> values;
};

struct PluginPresets
{
    const char* plugin;
    std::vector<Preset> presets;
};

const std::vector<PluginPresets>& allPresets();
const std::vector<Preset>& presetsFor(const juce::String& pluginName);

// The preset index of each processor: -1 none chosen yet, 0 "Default", k >= 1 entry k - 1 of the bank
// (headers counted). Safe from any thread: hosts may destroy a processor off the message thread while
// another instance's editor reads its own index.
class PresetIndexMap
{
public:
    int indexOf(const void* processor) const;
    void set(const void* processor, int index);
    void forget(const void* processor);
    bool holds(const void* processor) const;
    // The user preset last chosen for the processor, by name; empty once a factory preset is chosen.
    juce::String userPresetOf(const void* processor) const;
    void setUserPreset(const void* processor, const juce::String& name);

private:
    mutable std::mutex lock;
    std::map<const void*, int> indices;
    std::map<const void*, juce::String> userNames;
};
PresetIndexMap& presetIndexMap();

bool presetKeeps(const juce::String& pluginName, const juce::String& paramID);
void applyPreset(juce::AudioProcessor& processor, int index, bool resetOthers);
// The same for a given entry; null means "Default".
void applyPreset(juce::AudioProcessor& processor, const Preset* preset, bool resetOthers);
// The normalised value a preset's entry gives the parameter; none for a choice text it does not have.
std::optional<float> presetTarget(const juce::RangedAudioParameter& param, const PresetValue& value);
// What the parameters hold after the preset of that index is applied from a fresh start (defaults), normalised, in
// the processor's order: the values a preset's own parameters have, whatever it keeps.
std::vector<float> presetValues(juce::AudioProcessor& processor, int index);
} // namespace qx
