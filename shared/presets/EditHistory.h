#pragma once
// Undo and redo of what the user does in the editor. Every change the editor makes goes through parameter change
// gestures, and a host's automation or restore never begins one on the plug-in's side: a step is what changed from
// the first gesture begun to the last one ended. Gestures made in one go (a preset's, a reset button's) are one step,
// and so are explicit steps around several. Lives with the processor, on the message thread only.
#include <juce_audio_processors/juce_audio_processors.h>

#include <deque>
#include <functional>
#include <vector>

namespace qx
{
class EditHistory : private juce::AudioProcessorParameter::Listener, private juce::AsyncUpdater
{
public:
    // What a step keeps besides the parameters: the owner's own state (which preset, the A/B pair), given as a
    // copy and put back as it was.
    struct Extra
    {
        virtual ~Extra() = default;
        virtual bool sameAs(const Extra& other) const = 0;
    };
    using ExtraPtr = std::shared_ptr<const Extra>;

    explicit EditHistory(juce::AudioProcessor& processor);
    ~EditHistory() override;

    static constexpr size_t kMaxSteps = 200;

    // Several gestures as one step, from begin to end (nested: the outermost counts).
    void beginStep();
    void endStep();
    struct Step
    {
        explicit Step(EditHistory& h) : history(h) { history.beginStep(); }
        ~Step() { history.endStep(); }
        EditHistory& history;
    };
    // Changes that are no step of the user's (a preset set once more a moment later).
    void quietly(const std::function<void()>& change);

    bool canUndo() const { return !done.empty(); }
    bool canRedo() const { return !undone.empty(); }
    size_t steps() const { return done.size(); }
    // Writes the values back as gestures, so a host records them, without making a step of that.
    void undo();
    void redo();
    // A step whose gestures have all ended is kept at once rather than at the next message.
    void finishPendingStep();
    // The editor that began gestures is gone without ending them (closed in the middle of a drag): what they did so
    // far is a step, and the history goes on.
    void closeOpenGestures();

    std::function<ExtraPtr()> captureExtra;
    std::function<void(const Extra&)> restoreExtra;
    // After every change to the history.
    std::function<void()> onChange;

    // Successive steps on the same parameters made without a mouse button held (the wheel, the arrow keys) within
    // this time of each other are one step.
    static constexpr juce::uint32 kRunMs = 600;

private:
    struct Setting
    {
        std::vector<float> values;
        ExtraPtr extra;
    };
    struct Kept
    {
        Setting before, after;
        std::vector<bool> changed;
        bool byMouse;
        juce::uint32 endedAt;
    };

    void parameterValueChanged(int, float) override {}
    void parameterGestureChanged(int, bool starting) override;
    void handleAsyncUpdate() override { finishPendingStep(); }
    void opened();
    void closed();
    Setting capture() const;
    static bool sameExtra(const ExtraPtr& a, const ExtraPtr& b);
    void put(const Setting& from, const Setting& to);
    void changed();

    std::vector<juce::RangedAudioParameter*> params;
    int open = 0, quiet = 0;
    std::vector<bool> gesturing; // by the processor's parameter index
    bool replaying = false, pending = false, byMouse = false;
    Setting before;
    std::deque<Kept> done;
    std::vector<Kept> undone;

    JUCE_DECLARE_NON_COPYABLE(EditHistory)
};
} // namespace qx
