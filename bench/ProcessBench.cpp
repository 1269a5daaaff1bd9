#include "plugin/Processor.h"

#include "BenchSupport.h"

namespace
{
// Renders noise through a prepared processor in 512-sample stereo blocks at 48 kHz and reports how many
// seconds of audio one second of CPU renders.
void renderBlocks(benchmark::State& state, const std::function<void(RoomProcessor&)>& setting)
{
    constexpr double fs = 48000.0;
    constexpr int block = 512;
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    RoomProcessor proc;
    setting(proc);
    proc.setPlayConfigDetails(2, 2, fs, block);
    proc.prepareToPlay(fs, block);

    // Noise made up front, so the timing holds processBlock and a copy, not the noise generator.
    constexpr int kNoiseBlocks = 64;
    juce::AudioBuffer<float> noise(2, block * kNoiseBlocks), buffer(2, block);
    juce::Random random(7);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < noise.getNumSamples(); ++i)
            noise.setSample(ch, i, random.nextFloat() * 0.5f - 0.25f);
    juce::MidiBuffer midi;
    int next = 0;
    auto refill = [&] {
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom(ch, 0, noise, ch, next * block, block);
        next = (next + 1) % kNoiseBlocks;
    };
    for (int warm = 0; warm < 100; ++warm)
    {
        refill();
        proc.processBlock(buffer, midi);
    }
    for (auto _ : state)
    {
        refill();
        proc.processBlock(buffer, midi);
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
    }
    state.SetItemsProcessed(state.iterations() * block);
    reportRealTime(state, block, fs);
}

// The default setting with every continuous parameter moving every block, as host automation sends it: slow
// sines of different periods, so positions, level, cuts and size all glide all the time.
void BM_ProcessAutomated(benchmark::State& state)
{
    constexpr double fs = 48000.0;
    constexpr int block = 512;
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    RoomProcessor proc;
    proc.setPlayConfigDetails(2, 2, fs, block);
    proc.prepareToPlay(fs, block);
    juce::AudioBuffer<float> noise(2, block), buffer(2, block);
    juce::Random random(7);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < block; ++i)
            noise.setSample(ch, i, random.nextFloat() * 0.5f - 0.25f);
    juce::MidiBuffer midi;
    const char* moving[] = { "size",  "height", "sx",     "sy",      "m1x",   "m1y", "m2x", "m2y",
                             "early", "late",   "lowcut", "highcut", "width", "mix", "out" };
    int64_t blockIndex = 0;
    for (auto _ : state)
    {
        const double t = (double)blockIndex++ * block / fs;
        int k = 0;
        for (const char* id : moving)
        {
            auto* p = proc.tree.getParameter(id);
            // As a plug-in wrapper delivers host automation: the value, then the parameter's own listeners.
            const float v = 0.5f + 0.4f * (float)std::sin(t * (0.7 + 0.13 * k++));
            p->setValue(v);
            p->sendValueChangedMessageToListeners(v);
        }
        buffer.makeCopyOf(noise, true);
        proc.processBlock(buffer, midi);
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
    }
    reportRealTime(state, block, fs);
}

// The default setting after its input has stopped and the room has died away (the idle path).
void BM_ProcessSilent(benchmark::State& state)
{
    constexpr double fs = 48000.0;
    constexpr int block = 512;
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    RoomProcessor proc;
    proc.setPlayConfigDetails(2, 2, fs, block);
    proc.prepareToPlay(fs, block);
    juce::AudioBuffer<float> buffer(2, block);
    juce::MidiBuffer midi;
    juce::Random random(7);
    for (int warm = 0; warm < 100; ++warm)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < block; ++i)
                buffer.setSample(ch, i, random.nextFloat() * 0.5f - 0.25f);
        proc.processBlock(buffer, midi);
    }
    for (int quiet = 0; quiet < 60 * 48000 / block && !proc.isIdle(); ++quiet)
    {
        buffer.clear();
        proc.processBlock(buffer, midi);
    }
    if (!proc.isIdle())
        state.SkipWithError("the room never went idle");
    for (auto _ : state)
    {
        buffer.clear();
        proc.processBlock(buffer, midi);
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
    }
    reportRealTime(state, block, fs);
}

void BM_ProcessDefault(benchmark::State& state)
{
    renderBlocks(state, [](RoomProcessor&) {});
}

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
} // namespace

BENCHMARK(BM_ProcessDefault)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProcessHeaviest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProcessSilent)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProcessAutomated)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
