#include "plugin/Processor.h"

#include "BenchSupport.h"

#include <chrono>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

// A processor in 512-sample stereo blocks at 48 kHz, fed with noise made up front, so the timing holds
// processBlock and a copy, not the noise generator.
struct Rig
{
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    RoomProcessor proc;
    juce::AudioBuffer<float> noise { 2, kBlock * 64 }, buffer { 2, kBlock };
    juce::MidiBuffer midi;
    int next = 0;

    explicit Rig(const std::function<void(RoomProcessor&)>& setting = {})
    {
        if (setting)
            setting(proc);
        proc.wantedForm = benchForm();
        proc.setPlayConfigDetails(2, 2, kRate, kBlock);
        proc.prepareToPlay(kRate, kBlock);
        juce::Random random(7);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < noise.getNumSamples(); ++i)
                noise.setSample(ch, i, random.nextFloat() * 0.5f - 0.25f);
        for (int warm = 0; warm < 100; ++warm)
            play();
    }

    void play()
    {
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom(ch, 0, noise, ch, next * kBlock, kBlock);
        next = (next + 1) % (noise.getNumSamples() / kBlock);
        process();
    }

    void process()
    {
        proc.processBlock(buffer, midi);
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
    }
};

// Every continuous parameter of the default setting moving every block, as host automation sends it: slow
// sines of different periods, so positions, level, cuts and size all glide all the time. A host holds
// its parameter objects; it does not look them up by name each block.
struct Automation
{
    std::vector<juce::RangedAudioParameter*> moving;
    int64_t blockIndex = 0;

    explicit Automation(RoomProcessor& proc)
    {
        for (const char* id : { "size", "height", "sx", "sy", "m1x", "m1y", "m2x", "m2y", "early", "late", "lowcut",
                                "highcut", "width", "mix", "out" })
            moving.push_back(proc.tree.getParameter(id));
    }

    void step()
    {
        const double t = (double)blockIndex++ * kBlock / kRate;
        int k = 0;
        for (auto* p : moving)
        {
            // As a plug-in wrapper delivers it: the value, then the parameter's own listeners.
            const float v = 0.5f + 0.4f * (float)std::sin(t * (0.7 + 0.13 * k++));
            p->setValue(v);
            p->sendValueChangedMessageToListeners(v);
        }
    }
};

void renderBlocks(benchmark::State& state, const std::function<void(RoomProcessor&)>& setting)
{
    Rig rig(setting);
    for (auto _ : state)
        rig.play();
    state.SetItemsProcessed(state.iterations() * kBlock);
    reportRealTime(state, kBlock, kRate);
}

void BM_ProcessDefault(benchmark::State& state) { renderBlocks(state, {}); }

void BM_ProcessHeaviest(benchmark::State& state)
{
    renderBlocks(state, [](RoomProcessor& p) {
        setPlain(p, "room", 4);
        setPlain(p, "size", 135);
        setPlain(p, "mics", 0);
        setPlain(p, "pattern", 1);
        setPlain(p, "crush", 100);
        setPlain(p, "lowcut", 200);
        setPlain(p, "highcut", 8000);
        setPlain(p, "lcbyp", 0);
        setPlain(p, "hcbyp", 0);
    });
}

// The default setting after its input has stopped and the room has died away (the idle path).
void BM_ProcessSilent(benchmark::State& state)
{
    Rig rig;
    for (int quiet = 0; quiet < 60 * (int)kRate / kBlock && !rig.proc.isIdle(); ++quiet)
    {
        rig.buffer.clear();
        rig.process();
    }
    if (!rig.proc.isIdle())
        state.SkipWithError("the room never went idle");
    for (auto _ : state)
    {
        rig.buffer.clear();
        rig.process();
    }
    reportRealTime(state, kBlock, kRate);
}

void BM_ProcessAutomated(benchmark::State& state)
{
    Rig rig;
    Automation automation(rig.proc);
    for (auto _ : state)
    {
        automation.step();
        rig.play();
    }
    reportRealTime(state, kBlock, kRate);
}

// Automated against static in one run, block for block, so the machine's drift between runs cancels out:
// reports both times per block and their ratio.
void BM_AutomationCost(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    Rig still, moving;
    Automation automation(moving.proc);
    double stillSeconds = 0, movingSeconds = 0;
    for (auto _ : state)
    {
        const auto t0 = Clock::now();
        still.play();
        const auto t1 = Clock::now();
        automation.step();
        moving.play();
        const auto t2 = Clock::now();
        stillSeconds += std::chrono::duration<double>(t1 - t0).count();
        movingSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const auto blocks = (double)state.iterations();
    state.counters["static_us"] = benchmark::Counter(1e6 * stillSeconds / blocks);
    state.counters["automated_us"] = benchmark::Counter(1e6 * movingSeconds / blocks);
    state.counters["ratio"] = benchmark::Counter(movingSeconds / stillSeconds);
    labelForm(state);
}
} // namespace

BENCHMARK(BM_ProcessDefault)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProcessHeaviest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProcessSilent)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProcessAutomated)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AutomationCost)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
