#pragma once
// What a processor keeps of the user's editing, while editors come and go: the undo history, which preset the
// setting is and whether it was changed since, and the A/B pair of settings. Message thread, except where a
// function says otherwise (a host saves and restores the pair on any thread of its own).
#include "shared/presets/EditHistory.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace qx
{
// Which preset a setting is, and the values it had as that preset.
struct PresetChoice
{
    int index = -1;            // as presetIndexMap() holds it
    juce::String user;         // a user preset's name, or empty
    std::vector<float> values; // normalised, in the processor's order; empty when no preset was chosen
    bool notAPreset = false;   // a host set values that match no preset
    bool unknown = false;      // from a session: which preset it is remains to be found
    bool operator==(const PresetChoice& o) const
    {
        return index == o.index && user == o.user && values == o.values && notAPreset == o.notAPreset &&
               unknown == o.unknown;
    }
};

class EditingLoop
{
public:
    explicit EditingLoop(juce::AudioProcessor& processor);

    // The preset that presetIndexMap() now names has just been applied or saved: the values are that preset's.
    void presetChosen();
    PresetChoice choice() const;
    // Whether a preset is chosen and a value that presets set differs from it.
    bool edited() const;
    bool isNotAPreset() const { return notAPreset; }
    // A host replaced the setting (any thread): which preset it is, if any, is found by settle().
    void hostRestored() { restored.store(true); }
    // Names the preset a setting from the host matches, or says it is none.
    void settle();

    // A/B: two settings, one playing (the parameters), the other kept here.
    bool bIsActive() const;
    // One step each. A setting never switched to starts as a copy of the one playing.
    void switchSetting();
    void copyToOther();
    // The pair as a session keeps it, by parameter ID and plain value (any thread). Restoring it is part of a host's
    // restore: the other setting's preset is found when it is switched to.
    struct Stored
    {
        bool bActive = false;
        std::vector<std::pair<juce::String, float>> other; // empty: no other setting yet
    };
    Stored stored() const;
    void restore(const Stored& pair);

    EditHistory history;

private:
    struct Slot
    {
        std::vector<float> values;
        PresetChoice choice;
        bool operator==(const Slot& o) const { return values == o.values && choice == o.choice; }
    };
    struct Kept;

    std::vector<float> values() const;
    void putChoice(const PresetChoice& c);
    bool sameSetting(const std::vector<float>& a, const std::vector<float>& b) const;
    void writeAsGestures(const std::vector<float>& target);

    juce::AudioProcessor& processor;
    std::vector<juce::RangedAudioParameter*> params;
    std::vector<bool> presetsSet; // the parameters whose values presets decide
    std::vector<float> chosenValues;
    bool notAPreset = false;
    std::atomic<bool> restored { false };

    mutable std::mutex pairLock; // the pair is saved and restored on host threads
    bool bActive = false;
    std::optional<Slot> other;

    JUCE_DECLARE_NON_COPYABLE(EditingLoop)
};

// A processor that keeps an editing loop offers it to its editor through this.
struct HasEditingLoop
{
    virtual ~HasEditingLoop() = default;
    virtual EditingLoop& editingLoop() = 0;
};
EditingLoop* editingLoopOf(juce::AudioProcessor& processor);
} // namespace qx
