/*
 * Times Tail::render by itself: the input history is filled and the tail set up once, before the
 * timed loop, so neither noise nor control work is in the result. Each iteration renders one block
 * from that same stored noise.
 */
#include "engine/Tail.h"
#include "plugin/Processor.h"

#include "BenchSupport.h"

#include <cmath>

namespace
{
// The tail alone, on noise, in 512-sample blocks of two 256-sample runs at 48 kHz, so a change to the
// network can be held against its cost before.
void renderTail(benchmark::State& state, std::initializer_list<std::pair<const char*, float>> settings)
{
    constexpr double fs = 48000.0;
    constexpr int block = 512, run = 256;
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    RoomProcessor proc;
    for (const auto& [id, v] : settings)
        setPlain(proc, id, v);
    const auto g = proc.geo();

    InputHistory history;
    history.prepare(fs);
    juce::Random random(7);
    // Fills the whole ring, inputMask + 1 samples, so that the tail finds noise at whatever delay
    // it reads.
    for (int i = 0; i <= history.inputMask; ++i)
        history.write(i, random.nextFloat() * 0.5f - 0.25f);

    Tail tail;
    tail.prepare(fs);
    tail.structure(g, fs, true);
    tail.decayGains(g, fs);
    // Fixed onset values take the place of those the driver gets from the early reflections.
    tail.onset(g, fs, 0.03f, 100.0f, 0.0f, 1.0f);
    tail.jumpToTargets();
    const Form form = benchForm();
    alignas(32) float ch1[run] {}, ch2[run] {};
    int32_t writePos = 0;
    for (auto _ : state)
    {
        // run must divide block, as there is no shorter last run: 300 would render 600 samples
        // while 512 are reported.
        for (int start = 0; start < block; start += run)
        {
            tail.render(form, history, writePos, start, run, block, fs, ch1, ch2);
            writePos += run;
        }
        benchmark::DoNotOptimize(ch1[0] + ch2[0]);
    }
    reportRealTime(state, block, fs);
}

void BM_TailDefault(benchmark::State& state) { renderTail(state, {}); }
void BM_TailWarehouseLive135(benchmark::State& state)
{
    renderTail(state, { { "room", 4 }, { "surface", 2 }, { "size", 135 } });
}
} // namespace

BENCHMARK(BM_TailDefault)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TailWarehouseLive135)->Unit(benchmark::kMicrosecond);
