/*
 * Keeps track of the preset in use and of a second setting to compare against, and supplies both
 * to the undo history as its extra state. Parameter values are handled as normalised vectors in
 * the order of params. A mutex guards the pair, that is bActive and other, while the preset choice
 * is kept outside it. The history calls back into this class to capture state and takes that
 * mutex, so no step may begin or end while it is held.
 */
#include "shared/presets/EditingLoop.h"

#include "shared/editor/Gesture.h"

#include "shared/presets/Presets.h"

#include <cmath>

namespace qx
{
// What a step keeps of the loop: the preset and the pair, put back by undo.
struct EditingLoop::Kept : EditHistory::Extra
{
    PresetChoice choice;
    bool bActive = false;
    std::optional<Slot> other;
    bool sameAs(const Extra& e) const override
    {
        // The cast relies on captureExtra below being the one source of extras for this history.
        const auto& o = static_cast<const Kept&>(e);
        return choice == o.choice && bActive == o.bActive && other == o.other;
    }
};

EditingLoop::EditingLoop(juce::AudioProcessor& owner) : history(owner), processor(owner)
{
    const auto name = processor.getName();
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(p))
        {
            params.push_back(ranged);
            // Runs parallel to params: false marks a parameter that presets leave alone, which
            // sameSetting then skips.
            presetsSet.push_back(!presetKeeps(name, ranged->getParameterID()));
        }
    // The history calls this at the start and end of a step. The choice is read before locking,
    // since the mutex covers just the pair.
    history.captureExtra = [this] {
        auto kept = std::make_shared<Kept>();
        kept->choice = choice();
        const std::lock_guard<std::mutex> held(pairLock);
        kept->bActive = bActive;
        kept->other = other;
        return EditHistory::ExtraPtr(std::move(kept));
    };
    history.restoreExtra = [this](const EditHistory::Extra& e) {
        const auto& kept = static_cast<const Kept&>(e);
        putChoice(kept.choice);
        const std::lock_guard<std::mutex> held(pairLock);
        bActive = kept.bActive;
        other = kept.other;
    };
}

std::vector<float> EditingLoop::values() const
{
    std::vector<float> v;
    v.reserve(params.size());
    for (auto* p : params)
        v.push_back(p->getValue());
    return v;
}

// Vectors of the wrong length count as different, so an empty one does not match a real setting.
bool EditingLoop::sameSetting(const std::vector<float>& a, const std::vector<float>& b) const
{
    if (a.size() != params.size() || b.size() != params.size())
        return false;
    for (size_t i = 0; i < params.size(); ++i)
        if (presetsSet[i] && std::abs(a[i] - b[i]) >= 1e-6f)
            return false;
    return true;
}

PresetChoice EditingLoop::choice() const
{
    PresetChoice c;
    c.index = presetIndexMap().indexOf(&processor);
    c.user = presetIndexMap().userPresetOf(&processor);
    c.values = chosenValues;
    c.notAPreset = notAPreset;
    return c;
}

// A user preset's name takes precedence over an index. With neither, -1 is written only if the map
// already has an entry, because settle treats a processor without one differently.
void EditingLoop::putChoice(const PresetChoice& c)
{
    if (c.user.isNotEmpty())
        presetIndexMap().setUserPreset(&processor, c.user);
    else if (c.index >= 0)
        presetIndexMap().set(&processor, c.index);
    else if (presetIndexMap().holds(&processor))
        presetIndexMap().set(&processor, -1);
    chosenValues = c.values;
    notAPreset = c.notAPreset;
    if (c.unknown)
        hostRestored();
}

// Takes the current values as the preset's, so it has to run after they have been written.
void EditingLoop::presetChosen()
{
    chosenValues = values();
    notAPreset = false;
}

// With no reference values there is nothing to differ from, and the answer is no.
bool EditingLoop::edited() const { return !chosenValues.empty() && !sameSetting(values(), chosenValues); }

void EditingLoop::settle()
{
    // Reads and clears the flag in one operation, so each request is handled once and one arriving
    // later is not lost.
    if (!restored.exchange(false))
        return;
    const auto now = values();
    if (!chosenValues.empty() && sameSetting(now, chosenValues))
        return;
    const auto& bank = presetsFor(processor.getName());
    // A bar that named nothing yet goes on naming nothing for the defaults (which some presets equal): a session
    // saved before any preset was chosen reopens as it was.
    const bool named = presetIndexMap().holds(&processor) || notAPreset;
    if (!named && sameSetting(now, qx::presetValues(processor, 0)))
        return;
    // Zero stands for the defaults and k for bank[k - 1]: with three presets k runs from 0 to 3.
    // Entries whose name starts with # are passed over, and the first match wins where two are
    // equal.
    for (int k = 0; k <= (int)bank.size(); ++k)
        if ((k == 0 || bank[(size_t)k - 1].name[0] != '#') && sameSetting(now, qx::presetValues(processor, k)))
        {
            presetIndexMap().set(&processor, k);
            presetChosen();
            return;
        }
    // The values belong to no preset, so the name is dropped. Emptying chosenValues also makes
    // edited() answer no.
    if (named)
    {
        presetIndexMap().set(&processor, -1);
        chosenValues.clear();
        notAPreset = true;
    }
}

bool EditingLoop::bIsActive() const
{
    const std::lock_guard<std::mutex> held(pairLock);
    return bActive;
}

// Bypass is left as it is, so comparing settings does not switch the effect on or off. The target
// needs a value for every entry of params.
void EditingLoop::writeAsGestures(const std::vector<float>& target)
{
    for (size_t i = 0; i < params.size(); ++i)
        if (params[i]->getParameterID() != "bypass" && std::abs(params[i]->getValue() - target[i]) >= 1e-6f)
            setAsGesture(*params[i], target[i]);
}

void EditingLoop::switchSetting()
{
    // Opened before anything is read or changed, so the history captures the old pair and preset
    // as the start of the step.
    const EditHistory::Step step(history);
    const Slot playing { values(), choice() };
    Slot next;
    {
        // The lock ends before any parameter is written. On the first switch there is no other
        // setting, so the playing one serves for both sides and just bActive flips.
        const std::lock_guard<std::mutex> held(pairLock);
        next = other.value_or(playing);
        other = playing;
        bActive = !bActive;
    }
    writeAsGestures(next.values);
    putChoice(next.choice);
}

void EditingLoop::copyToOther()
{
    const EditHistory::Step step(history);
    const Slot playing { values(), choice() };
    // Declared after the step so that it is released first: the step's end captures the pair and
    // locks the same mutex, which is not recursive.
    const std::lock_guard<std::mutex> held(pairLock);
    other = playing;
}

// Writes plain values under parameter IDs, so the order of parameters does not matter on reading.
// An empty list means there is no second setting; its preset is not stored.
EditingLoop::Stored EditingLoop::stored() const
{
    Stored s;
    const std::lock_guard<std::mutex> held(pairLock);
    s.bActive = bActive;
    if (other)
        for (size_t i = 0; i < params.size(); ++i)
            s.other.emplace_back(params[i]->getParameterID(), params[i]->convertFrom0to1(other->values[i]));
    return s;
}

void EditingLoop::restore(const Stored& pair)
{
    std::optional<Slot> kept;
    if (!pair.other.empty())
    {
        Slot slot;
        // The stored pair carries values without a preset, so putChoice asks for the name to be
        // worked out once this slot is switched to.
        slot.choice.unknown = true;
        for (auto* p : params)
        {
            // The default stands for a parameter the stored pair lacks or gives as a non-finite
            // number.
            float v = p->getDefaultValue();
            for (const auto& [id, plain] : pair.other)
                if (id == p->getParameterID() && std::isfinite(plain))
                {
                    const auto& range = p->getNormalisableRange();
                    // Values outside the range are limited before conversion: 12 in a range of 0
                    // to 10 becomes 10, which is 1.0 normalised.
                    v = range.convertTo0to1(juce::jlimit(range.start, range.end, plain));
                }
            slot.values.push_back(v);
        }
        kept = std::move(slot);
    }
    const std::lock_guard<std::mutex> held(pairLock);
    bActive = pair.bActive;
    other = std::move(kept);
}

// Returns null for a processor that does not implement HasEditingLoop, so callers must check.
EditingLoop* editingLoopOf(juce::AudioProcessor& processor)
{
    auto* owner = dynamic_cast<HasEditingLoop*>(&processor);
    return owner != nullptr ? &owner->editingLoop() : nullptr;
}
} // namespace qx
