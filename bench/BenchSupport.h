#pragma once
// What the benchmarks share: setting a plain parameter value, the engine's damping band coefficients, and
// the real-time factor every timing reports.
#include "plugin/Processor.h"

#include <benchmark/benchmark.h>

#include <cmath>

inline void setPlain(RoomProcessor& proc, const char* id, float value)
{
    auto* p = proc.tree.getParameter(id);
    p->setValueNotifyingHost(p->convertTo0to1(value));
}

// The one-pole coefficients at 250 Hz and 4 kHz the block driver gives the stages.
struct BandCoefficients
{
    float c[2];
    explicit BandCoefficients(double fs)
        : c { (float)(1.0 - std::exp(-2 * M_PI * 250.0 / fs)), (float)(1.0 - std::exp(-2 * M_PI * 4000.0 / fs)) }
    {
    }
};

// Seconds of audio rendered per second of CPU, as a counter.
inline void reportRealTime(benchmark::State& state, int block, double fs)
{
    state.counters["realtime_x"] = benchmark::Counter((double)block / fs * (double)state.iterations(),
                                                      benchmark::Counter::kIsRate);
}
