/*
 * Looks up a plugin's factory presets by name, turns their entries into normalised parameter
 * values, and either writes these to a processor or returns them as a list. Both paths convert
 * through presetTarget, so they agree on choices, texts and clamping. Preset numbers count from 1;
 * 0 stands for the defaults. A separate mutex-guarded map, keyed by processor address, remembers
 * the chosen factory index or user preset name; applying a preset here does not update it.
 */
#include "shared/presets/Presets.h"

#include "shared/editor/Gesture.h"

namespace qx
{
const std::vector<Preset>& presetsFor(const juce::String& pluginName)
{
    // Static because a reference to it is returned: an unknown plugin gets an empty list that
    // outlives the call.
    static const std::vector<Preset> none;
    for (const auto& bank : allPresets())
        if (pluginName == juce::String::fromUTF8(bank.plugin))
            return bank.presets;
    return none;
}

// Gives -1 both without an entry and while a user preset is chosen; holds() tells the two apart.
int PresetIndexMap::indexOf(const void* processor) const
{
    const std::lock_guard<std::mutex> held(lock);
    const auto it = indices.find(processor);
    return it != indices.end() ? it->second : -1;
}

void PresetIndexMap::set(const void* processor, int index)
{
    // Both maps change under one lock, so a factory choice never leaves an old user name behind.
    // The mutex is not recursive: a method holding it must not call another that takes it.
    const std::lock_guard<std::mutex> held(lock);
    indices[processor] = index;
    userNames.erase(processor);
}

juce::String PresetIndexMap::userPresetOf(const void* processor) const
{
    const std::lock_guard<std::mutex> held(lock);
    const auto it = userNames.find(processor);
    return it != userNames.end() ? it->second : juce::String();
}

void PresetIndexMap::setUserPreset(const void* processor, const juce::String& name)
{
    const std::lock_guard<std::mutex> held(lock);
    indices[processor] = -1;
    userNames[processor] = name;
}

// The key is a bare address, which a later processor may be given; an entry left behind would
// become that one's choice.
void PresetIndexMap::forget(const void* processor)
{
    const std::lock_guard<std::mutex> held(lock);
    indices.erase(processor);
    userNames.erase(processor);
}

bool PresetIndexMap::holds(const void* processor) const
{
    const std::lock_guard<std::mutex> held(lock);
    return indices.count(processor) != 0;
}

PresetIndexMap& presetIndexMap()
{
    static PresetIndexMap map;
    return map;
}

// Listed IDs match exactly, but "link" matches anywhere in an ID and in any case. This limits only
// the reset: a value the preset itself names is still written.
bool presetKeeps(const juce::String& pluginName, const juce::String& paramID)
{
    static const char* const common[] = { "bypass",     "link",   "group",  "in",     "gain",    "ingain",
                                          "out",        "output", "thr",    "cthr",   "hthr",    "thr1",
                                          "thr2",       "thr3",   "thr4",   "thr5",   "learn",   "inlearn",
                                          "inlearnall", "inlink", "reset",  "key",    "target",  "makeup",
                                          "cmake",      "amx",    "amlink", "dklink", "modelink" };
    for (const char* id : common)
        if (paramID == id)
            return true;
    if (paramID.containsIgnoreCase("link"))
        return true;
    return pluginName == "QX Room" && paramID == "mix";
}

namespace
{
juce::RangedAudioParameter* findParameter(juce::AudioProcessor& processor, const char* id)
{
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(p))
            if (ranged->getParameterID() == id)
                return ranged;
    return nullptr;
}
} // namespace

void applyPreset(juce::AudioProcessor& processor, int index, bool resetOthers)
{
    const auto& bank = presetsFor(processor.getName());
    // Index 1 is bank[0]. An index outside the bank becomes a null preset, which resets to the
    // defaults, or does nothing without resetOthers.
    applyPreset(processor, index >= 1 && index <= (int)bank.size() ? &bank[(size_t)index - 1] : nullptr, resetOthers);
}

void applyPreset(juce::AudioProcessor& processor, const Preset* preset, bool resetOthers)
{
    const auto name = processor.getName();
    // Comes before the reset, so a name starting with '#' changes no parameter at all.
    if (preset != nullptr && preset->name[0] == '#')
        return;

    if (resetOthers)
        for (auto* p : processor.getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(p);
            if (ranged == nullptr)
                continue;
            const auto id = ranged->getParameterID();
            // Kept even without a preset, whereas presetKeeps counts only with one: "gain" returns
            // to its default under a null preset.
            if (id == "bypass" || id == "link" || id == "group" || id.containsIgnoreCase("link"))
                continue;
            if (preset != nullptr && presetKeeps(name, id))
                continue;
            const float target = ranged->getDefaultValue();
            if (std::abs(ranged->getValue() - target) >= 1e-6f)
                setAsGesture(*ranged, target);
        }

    if (preset == nullptr)
        return;

    // Runs after the reset so that the preset's values win; unknown IDs and unconvertible entries
    // are skipped.
    for (const auto& v : preset->values)
        if (auto* param = findParameter(processor, v.param))
            if (const auto target = presetTarget(*param, v))
                setAsGesture(*param, *target);
}

std::optional<float> presetTarget(const juce::RangedAudioParameter& param, const PresetValue& v)
{
    if (v.text != nullptr)
    {
        if (auto* choice = dynamic_cast<const juce::AudioParameterChoice*>(&param))
        {
            const int item = choice->choices.indexOf(juce::String::fromUTF8(v.text));
            // An item the parameter does not offer gives no target, so callers leave the value as
            // it was.
            if (item < 0)
                return std::nullopt;
            return choice->convertTo0to1((float)item);
        }
        return param.getValueForText(juce::String::fromUTF8(v.text));
    }
    const auto& range = param.getNormalisableRange();
    // In a range of 0 to 10, 12 becomes 10, which normalises to 1.
    const float clamped = v.number < range.start ? range.start : std::min(v.number, range.end);
    return param.convertTo0to1(clamped);
}

// Changes nothing in the processor. The values follow the order of its ranged parameters, with the
// default wherever the preset names none, even for those applyPreset would keep.
std::vector<float> presetValues(juce::AudioProcessor& processor, int index)
{
    const auto& bank = presetsFor(processor.getName());
    std::vector<float> values;
    std::vector<juce::RangedAudioParameter*> params;
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(p))
        {
            params.push_back(ranged);
            values.push_back(ranged->getDefaultValue());
        }
    if (index < 1 || index > (int)bank.size())
        return values;
    for (const auto& v : bank[(size_t)index - 1].values)
        for (size_t i = 0; i < params.size(); ++i)
            if (params[i]->getParameterID() == v.param)
            {
                if (const auto target = presetTarget(*params[i], v))
                    values[i] = *target;
                break;
            }
    return values;
}
} // namespace qx
