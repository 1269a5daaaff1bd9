#pragma once
#include "engine/Colouring.h"
#include "engine/EarlyReflections.h"
#include "engine/Geometry.h"
#include "engine/InputHistory.h"
#include "engine/Tail.h"
#include "engine/WidthCrush.h"
#include "shared/presets/EditingLoop.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cmath>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class RoomProcessor : public juce::AudioProcessor, public qx::HasEditingLoop
{
public:
    using Geo = RoomGeometry;

    // Positions in kIds, the order of the plain-value table (the cut switches come last).
    enum Param
    {
        pBypass,
        pRoom,
        pSurface,
        pSize,
        pSource,
        pMics,
        pMicType,
        pPattern,
        pHeight,
        pSx,
        pSy,
        pM1x,
        pM1y,
        pM2x,
        pM2y,
        pAlign,
        pEarly,
        pLate,
        pCrush,
        pLowCut,
        pHighCut,
        pWidth,
        pMix,
        pOut,
        pLcByp,
        pHcByp,
        kNumParams
    };
    static const char* const kIds[kNumParams];

    RoomProcessor();
    ~RoomProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay(double sampleRate, int maximumBlockSize) override;
    void releaseResources() override;
    void reset() override;
    void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    // The host's own bypass: as the Bypass parameter, the room goes on hearing the input and dies away, and what
    // passes is cleaned as it is then.
    void processBlockBypassed(juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram(int) override;
    const juce::String getProgramName(int) override;
    void changeProgramName(int, const juce::String&) override;
    void getStateInformation(juce::MemoryBlock&) override;
    void setStateInformation(const void*, int) override;
    bool isBusesLayoutSupported(const BusesLayout&) const override;

    // The level chain of the last block rendered: what the early part, the tail and the wet normalisation
    // were given (for measurements; read it on the thread that renders).
    struct Levels
    {
        float earlyTime, earlyEnergy[2], reverbEnergy, lateSend, wetNorm;
    };
    Levels levels() const noexcept;

    // A parameter as the engine reads it, for every other reader (the editor, the room view): a non-finite
    // value from a host reads as the default, a choice is truncated and clamped to its items.
    float valueOf(const char* id) const noexcept;
    int choiceOf(const char* id, int lo, int hi) const noexcept { return truncated(valueOf(id), lo, hi); }
    // Every parameter as the host last set it, a value that is not a number included: for telling whether
    // anything changed.
    std::array<float, kNumParams> rawValues() const noexcept
    {
        std::array<float, kNumParams> v {};
        for (size_t i = 0; i < v.size(); ++i)
            v[i] = plain[i]->load(std::memory_order_relaxed);
        return v;
    }

    static juce::AudioProcessorValueTreeState::ParameterLayout layout();
    static const RoomDef& room(int index);
    Geo geo() const;

    juce::AudioProcessorValueTreeState tree;
    std::atomic<float> outputMeterDb { -100.0f };
    // Undo, the edited mark and A/B: kept while editors come and go, never on the audio thread.
    qx::EditingLoop editing { *this };
    qx::EditingLoop& editingLoop() override { return editing; }

    // Once the input has been silent long enough for the whole room to have died away, the room is not
    // computed until sound arrives again. Tests turn this off to compare against a room that always runs.
    bool idleAllowed = true;
    bool isIdle() const noexcept { return idle; }

    // The compiled form the stages run in, chosen at prepare: the fastest this processor has, unless tests or
    // benchmarks ask for one (a form the processor lacks falls back to the fastest it has below that).
    std::optional<Form> wantedForm;
    Form formInUse() const noexcept { return form; }

private:
    // A non-finite value from a host reads as the parameter's default, so it can never reach the engine's state.
    float value(Param p) const noexcept
    {
        const float v = plain[(size_t)p]->load(std::memory_order_relaxed);
        return std::isfinite(v) ? v : defaults[(size_t)p];
    }
    bool bypassed() const noexcept { return hostBypassing || value(pBypass) > 0.5f; }
    void renderRun(float* left, float* right, int blockStart, int n, int samplesInBlock);
    void renderIdle(float* left, float* right, int n);
    bool roomHasDiedAway() const noexcept;
    void publishMeter(float peak) noexcept; // the meter jumps up at once and falls 1.5 dB per block

    std::array<std::atomic<float>*, kNumParams> plain {};
    // A newer version's parameters from the last session restored, saved again with ours. Host threads only.
    std::mutex foreignLock;
    std::vector<std::pair<std::string, std::string>> foreignParams;
    std::array<float, kNumParams> defaults {};

    // Engine state, stage by stage.
    double sampleRate = 48000.0;
    Form form = Form::portable;
    InputHistory input;
    EarlyReflections early;
    Tail tail;
    Colouring colouring;
    Crush crush;
    bool firstBlock = true;
    bool hostBypassing = false; // inside processBlockBypassed
    float bandCoef[2] {};

    // -300 dBFS. Far below hearing, and low enough to be lost in rounding: whatever the room still holds
    // is then smaller than half a rounding step of any signal above -250 dBFS, so sound arriving after a
    // pause is computed bit for bit as if the room had run all along. At -150 dBFS the remains would
    // change the rounding of the new sound and the network would carry that on to about -100 dBFS.
    static constexpr float kQuiet = 1.0e-15f;
    bool idle = false;
    int64_t inputQuietFor = 0, roomQuietFor = 0; // samples the input, and the room's writes and output, were quiet
    float wetNorm = 0, wetNormTarget = 0;

    // Taken once per block.
    struct BlockConstants
    {
        float dryGain, wetGain, outGain, widthFactor, crushAmount;
        bool bypassed, lowCutOn, highCutOn;
        int numMics;
        Crush::Times crushTimes;
    } block {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(RoomProcessor)
};
