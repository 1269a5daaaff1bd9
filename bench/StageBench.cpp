/*
 * Drives the engine's parts directly, in the order processBlock and renderRun use them, with a
 * RoomProcessor there to supply the geometry. Control work runs once per block and sets targets;
 * the sample loop then takes each run through one input history and a pair of microphone buffers
 * that the stages work on in turn. Times add up over all iterations and become percentages at the
 * end. The benchmarks differ in settings, crusher and run length.
 */
#include "engine/Colouring.h"
#include "engine/EarlyReflections.h"
#include "engine/Tail.h"
#include "engine/WidthCrush.h"
#include "plugin/Processor.h"

#include "BenchSupport.h"

#include <chrono>

namespace
{
// The chain of one block, stage by stage as the block driver runs it, on noise at 48 kHz in 512-sample
// blocks, with a clock around every stage. Reports each stage's share of the block. With runs of one
// sample it is the straightforward per-sample form of the same chain, the yardstick for the run-wise one.
void stageShares(benchmark::State& state, std::initializer_list<std::pair<const char*, float>> settings, bool crushOn,
                 int runLength = kMaxRun)
{
    using Clock = std::chrono::steady_clock;
    constexpr double fs = 48000.0;
    constexpr int block = 512;
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    RoomProcessor proc;
    for (const auto& [id, v] : settings)
        setPlain(proc, id, v);
    // Taken once, after the settings are in: a parameter changed later would not reach the chain.
    const auto g = proc.geo();

    InputHistory history;
    history.prepare(fs);
    EarlyReflections early;
    early.reset();
    Tail tail;
    tail.prepare(fs);
    Colouring colouring;
    colouring.reset();
    Crush crush;
    const auto crushTimes = Crush::timesFor(fs);
    float bandCoef[2];
    bandCoefficients(fs, bandCoef);
    const Form form = benchForm();
    juce::Random random(7);
    alignas(32) float in[block];

    // The order must match the names array below, which labels the counters by index.
    enum Stage
    {
        Control,
        Early,
        Late,
        ColourWidth,
        CrushStage,
        Mix,
        kStages
    };
    double spent[kStages] {};
    bool first = true;
    // Clocks around stages of one sample would cost more than the stages: the per-sample form is timed whole.
    const bool perStage = runLength > 1;
    // Without stage timing this returns a constant, so no clock is read and every difference below
    // is zero.
    auto now = [perStage] { return perStage ? Clock::now() : Clock::time_point {}; };
    for (auto _ : state)
    {
        // Drawn inside the iteration but before the first clock: the noise counts towards the
        // real-time factor, not towards a stage's share.
        for (auto& x : in)
            x = random.nextFloat() * 0.5f - 0.25f;
        auto t0 = now();
        tail.structure(g, fs, first);
        tail.decayGains(g, fs);
        early.control(g, fs, false, 1.0f);
        tail.onset(g, fs, early.earlyTime, early.directDelay[0], early.alignShift, 1.0f);
        colouring.design(0, 30.0f, 20000.0f, fs);
        // The first block has no earlier block to glide from, so it starts at its own targets.
        if (first)
        {
            early.jumpToTargets();
            tail.jumpToTargets();
            first = false;
        }
        auto t1 = now();
        spent[Control] += std::chrono::duration<double>(t1 - t0).count();

        for (int start = 0; start < block; start += runLength)
        {
            // The last run takes what is left of the block. runLength must not exceed kMaxRun, the
            // size of the buffers below.
            const int n = std::min(runLength, block - start);
            const int32_t writePos = history.inputWrite;
            alignas(32) float mic1[kMaxRun], mic2[kMaxRun], left[kMaxRun], right[kMaxRun];
            history.writeRun(writePos, in + start, n);

            // From here t0 and t1 take turns, the end of one stage being the start of the next.
            // The history write above falls between two clocks and is in no share.
            t0 = now();
            early.render(form, 0, history, writePos, start, n, block, bandCoef, mic1);
            if (g.numMics == 2)
                early.render(form, 1, history, writePos, start, n, block, bandCoef, mic2);
            else
                std::copy(mic1, mic1 + n, mic2);
            t1 = now();
            spent[Early] += std::chrono::duration<double>(t1 - t0).count();

            tail.render(form, history, writePos, start, n, block, fs, mic1, mic2);
            t0 = now();
            spent[Late] += std::chrono::duration<double>(t0 - t1).count();

            for (int i = 0; i < n; ++i)
            {
                // A fixed gain, where the driver glides towards wetNormTarget.
                mic1[i] *= 0.34f;
                mic2[i] *= 0.34f;
            }
            colouring.processRun(mic1, mic2, n, true, true);
            for (int i = 0; i < n; ++i)
                applyWidth(mic1[i], mic2[i], 1.0f);
            t1 = now();
            spent[ColourWidth] += std::chrono::duration<double>(t1 - t0).count();

            if (crushOn)
                crush.process(mic1, mic2, n, 1.0f, crushTimes);
            t0 = now();
            spent[CrushStage] += std::chrono::duration<double>(t0 - t1).count();

            for (int i = 0; i < n; ++i)
            {
                left[i] = in[start + i] * 0.0f + mic1[i];
                right[i] = in[start + i] * 0.0f + mic2[i];
            }
            // The mask wraps the position, so the next run carries on where this one ended.
            history.inputWrite = (writePos + n) & history.inputMask;
            benchmark::DoNotOptimize(left[0] + right[0]);
            t1 = now();
            spent[Mix] += std::chrono::duration<double>(t1 - t0).count();
        }
        // Closes the block as the driver does, so the next one glides from these targets; also
        // outside the clocks.
        early.jumpToTargets();
        tail.jumpToTargets();
    }
    double total = 0;
    for (double s : spent)
        total += s;
    const char* names[kStages] = { "control", "early", "tail", "colour_width", "crush", "mix" };
    // Per-sample runs leave total at zero, and perStage stops the loop before that division.
    // Otherwise 2 ms out of 8 ms reports 25.
    for (int s = 0; perStage && s < kStages; ++s)
        state.counters[names[s]] = benchmark::Counter(100.0 * spent[s] / total);
    reportRealTime(state, block, fs);
}

void BM_StagesDefault(benchmark::State& state) { stageShares(state, {}, false); }
void BM_StagesHeaviest(benchmark::State& state)
{
    stageShares(state, { { "room", 4 }, { "size", 135 }, { "mics", 0 }, { "pattern", 1 } }, true);
}
// A run length of 1 makes 512 runs a block and reports only the form and the real-time factor.
void BM_PerSampleDefault(benchmark::State& state) { stageShares(state, {}, false, 1); }
void BM_PerSampleHeaviest(benchmark::State& state)
{
    stageShares(state, { { "room", 4 }, { "size", 135 }, { "mics", 0 }, { "pattern", 1 } }, true, 1);
}
} // namespace

BENCHMARK(BM_StagesDefault)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StagesHeaviest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PerSampleDefault)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PerSampleHeaviest)->Unit(benchmark::kMicrosecond);
