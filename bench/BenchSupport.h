#pragma once
// What the benchmarks share: setting a plain parameter value and the real-time factor every timing reports.
#include "plugin/Processor.h"

#include <benchmark/benchmark.h>

#include <cmath>

inline void setPlain(RoomProcessor& proc, const char* id, float value)
{
    auto* p = proc.tree.getParameter(id);
    p->setValueNotifyingHost(p->convertTo0to1(value));
}

// Seconds of audio rendered per second of CPU, as a counter.
inline void reportRealTime(benchmark::State& state, int block, double fs)
{
    state.counters["realtime_x"] = benchmark::Counter((double)block / fs * (double)state.iterations(),
                                                      benchmark::Counter::kIsRate);
}
