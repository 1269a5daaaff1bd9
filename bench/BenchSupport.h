#pragma once
// What the benchmarks share: setting a plain parameter value, the compiled form they run in, and the
// real-time factor every timing reports.
#include "plugin/Processor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

inline void setPlain(RoomProcessor& proc, const char* id, float value)
{
    auto* p = proc.tree.getParameter(id);
    p->setValueNotifyingHost(p->convertTo0to1(value));
}

// QX_FORM=portable, avx2 or avx512 runs every benchmark in that form (one this processor lacks falls back to
// the fastest below it); unset, in the fastest, as the plug-in runs.
inline Form benchForm()
{
    const char* asked = std::getenv("QX_FORM");
    std::optional<Form> wanted;
    for (const auto& [name, form] : { std::pair { "portable", Form::portable }, std::pair { "avx2", Form::avx2 },
                                      std::pair { "avx512", Form::avx512 } })
        if (asked != nullptr && std::strcmp(asked, name) == 0)
            wanted = form;
    return formFor(wanted);
}

inline void labelForm(benchmark::State& state)
{
    const Form form = benchForm();
    state.SetLabel(form == Form::avx512 ? "avx512" : form == Form::avx2 ? "avx2" : "portable");
}

// Seconds of audio rendered per second of CPU, as a counter; the form it ran in, as the label.
inline void reportRealTime(benchmark::State& state, int block, double fs)
{
    labelForm(state);
    state.counters["realtime_x"] = benchmark::Counter((double)block / fs * (double)state.iterations(),
                                                      benchmark::Counter::kIsRate);
}
