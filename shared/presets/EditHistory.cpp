/*
 * Turns parameter gestures into undo steps by comparing the whole setting before the first gesture
 * with the one after the last. A counter of open gestures drives it: leaving zero captures the
 * start, and returning to zero marks a step as pending, which is kept by an asynchronous update or
 * earlier by whoever calls finishPendingStep. Undo and redo move steps between two stacks and
 * write values with recording switched off.
 */
#include "shared/presets/EditHistory.h"

#include "shared/editor/Gesture.h"

#include <algorithm>
#include <cmath>

namespace qx
{
namespace
{
// Below what any parameter's steps can tell apart, above what a value's round trip through its range changes.
bool differ(float a, float b) { return std::abs(a - b) >= 1e-6f; }

// Asks without creating the manager, since the call may come from a host's thread; with no manager
// the answer is no.
bool onMessageThread()
{
    const auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    return mm != nullptr && mm->isThisTheMessageThread();
}
} // namespace

// The flags cover all of the processor's parameters because gestures arrive with its index, while
// params holds just the ranged ones and has its own numbering.
EditHistory::EditHistory(juce::AudioProcessor& processor) : gesturing((size_t)processor.getParameters().size(), false)
{
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(p))
        {
            params.push_back(ranged);
            ranged->addListener(this);
        }
}

EditHistory::~EditHistory()
{
    cancelPendingUpdate();
    for (auto* p : params)
        p->removeListener(this);
}

void EditHistory::parameterGestureChanged(int index, bool starting)
{
    // Gestures of another thread are a host's, never the editor's.
    if (replaying || quiet > 0 || !onMessageThread() || index < 0 || (size_t)index >= gesturing.size())
        return;
    // Each parameter's gesture counts once: a second begin or an end without one changes nothing.
    if (gesturing[(size_t)index] == starting)
        return;
    gesturing[(size_t)index] = starting;
    if (starting)
        opened();
    else
        closed();
}

// Clearing the flags as well as the count means a late end for one of these gestures is ignored.
void EditHistory::closeOpenGestures()
{
    if (open == 0)
        return;
    std::fill(gesturing.begin(), gesturing.end(), false);
    open = 0;
    pending = true;
    finishPendingStep();
}

void EditHistory::opened()
{
    if (open++ > 0)
        return;
    // The earlier start and mouse flag stay in place, and the next closing posts the update again.
    if (pending) // more of the same go: one step with what came just before
    {
        cancelPendingUpdate();
        return;
    }
    before = capture();
    byMouse = juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown();
}

void EditHistory::closed()
{
    if (open == 0) // an end whose begin came before the history was there, or while it was quiet
        return;
    if (--open == 0)
    {
        // Waiting for the next message lets gestures that follow at once, such as a preset writing
        // many parameters, join this step.
        pending = true;
        triggerAsyncUpdate();
    }
}

void EditHistory::beginStep()
{
    if (!replaying && quiet == 0)
        opened();
}

// In a nested step the count is still above zero here, so finishPendingStep returns and the
// outermost end keeps the step.
void EditHistory::endStep()
{
    if (replaying || quiet > 0)
        return;
    closed();
    finishPendingStep();
}

// A counter rather than a flag, so quiet changes can be nested.
void EditHistory::quietly(const std::function<void()>& change)
{
    ++quiet;
    change();
    --quiet;
}

// Values are normalised and in the order of params, so the same index means the same parameter in
// each Setting.
EditHistory::Setting EditHistory::capture() const
{
    Setting s;
    s.values.reserve(params.size());
    for (auto* p : params)
        s.values.push_back(p->getValue());
    if (captureExtra)
        s.extra = captureExtra();
    return s;
}

bool EditHistory::sameExtra(const ExtraPtr& a, const ExtraPtr& b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return a->sameAs(*b);
}

void EditHistory::finishPendingStep()
{
    if (!pending || open > 0)
        return;
    pending = false;
    cancelPendingUpdate();
    Kept step { before, capture(), {}, byMouse, juce::Time::getMillisecondCounter() };
    bool any = !sameExtra(step.before.extra, step.after.extra);
    step.changed.resize(params.size());
    for (size_t i = 0; i < params.size(); ++i)
    {
        step.changed[i] = differ(step.before.values[i], step.after.values[i]);
        any = any || step.changed[i];
    }
    // A gesture that ended where it began leaves both stacks alone, so redo survives a mere click
    // on a knob.
    if (!any)
        return;
    // Merging is skipped while something can be redone, because a new edit must clear that list
    // first.
    if (!done.empty() && undone.empty())
    {
        auto& last = done.back();
        const bool sameSettingOtherwise = sameExtra(step.before.extra, step.after.extra) &&
                                          sameExtra(last.before.extra, last.after.extra);
        // The time counts from the last merged step: wheel turns ending at 1000, 1500 and 2000 ms
        // become one step although they span a second. The unsigned difference stays right when
        // the counter wraps.
        if (!step.byMouse && !last.byMouse && last.changed == step.changed && sameSettingOtherwise &&
            step.endedAt - last.endedAt <= kRunMs)
        {
            last.after = step.after;
            last.endedAt = step.endedAt;
            changed();
            return;
        }
    }
    undone.clear();
    done.push_back(std::move(step));
    while (done.size() > kMaxSteps)
        done.pop_front();
    changed();
}

// Replaying makes the listener ignore the gestures written here, which would otherwise be recorded
// as a new step.
void EditHistory::put(const Setting& from, const Setting& to)
{
    const juce::ScopedValueSetter<bool> setting(replaying, true);
    if (!sameExtra(from.extra, to.extra) && to.extra != nullptr && restoreExtra)
        restoreExtra(*to.extra);
    // Writes only what the step itself changed and what is not already at its target. If a step
    // moved one knob and a host has since automated another, undo leaves the second alone.
    for (size_t i = 0; i < params.size(); ++i)
        if (differ(from.values[i], to.values[i]) && differ(params[i]->getValue(), to.values[i]))
            setAsGesture(*params[i], to.values[i]);
}

// A pending step is kept first, so it is the one undone; nothing happens in the middle of a drag.
void EditHistory::undo()
{
    finishPendingStep();
    if (open > 0 || done.empty())
        return;
    auto step = std::move(done.back());
    done.pop_back();
    put(step.after, step.before);
    undone.push_back(std::move(step));
    changed();
}

void EditHistory::redo()
{
    // If this keeps a new step, the redo list is cleared and the call ends below without effect.
    finishPendingStep();
    if (open > 0 || undone.empty())
        return;
    auto step = std::move(undone.back());
    undone.pop_back();
    put(step.before, step.after);
    done.push_back(std::move(step));
    changed();
}

void EditHistory::changed()
{
    if (onChange)
        onChange();
}
} // namespace qx
