#pragma once
#include "engine/Wide.h"

#include <cmath>
#include <cstdint>
#include <cstring>

// The engine works through a host block in runs of at most this many samples, so every stage keeps
// its per-sample scratch on the stack.
constexpr int kMaxRun = 256;

// A run's sample clock: sample i of a run starting at blockStart is sample first + i of its block, counted
// from 1, so a value gliding by step a sample from where the block began reaches its target on the block's
// last sample.
inline float runClock(int blockStart) noexcept { return (float)(blockStart + 1); }

// A gliding value at sample i of a run whose clock starts at first.
inline float glideAt(float start, float step, float first, int i) noexcept { return start + (first + (float)i) * step; }

// One step of a one-pole low-pass (a smoother) of coefficient c. T is a float or a value of lanes.
template <class T> inline QX_ALWAYS_INLINE T onePole(T state, T x, float c) noexcept { return state + (x - state) * c; }

// The coefficient that puts onePole's corner at hz.
inline double onePoleCoefficient(double hz, double fs) { return 1.0 - std::exp(-6.283185307179586 * hz / fs); }

// Largest magnitude among n values; NaN counts as nothing. Four running maxima side by side, so no value
// waits on the one before; four lanes, because every x86 processor compares four at once.
inline float peakOf(const float* x, int n) noexcept
{
    typedef float Quad __attribute__((vector_size(16)));
    typedef int32_t QuadIndex __attribute__((vector_size(16)));
    Quad peaks {};
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        Quad v;
        std::memcpy(&v, x + i, sizeof v);
        v = (Quad)((QuadIndex)v & 0x7fffffff);
        const QuadIndex larger = v > peaks;
        peaks = (Quad)(((QuadIndex)v & larger) | ((QuadIndex)peaks & ~larger));
    }
    float peak = 0.0f;
    for (int l = 0; l < 4; ++l)
        peak = peaks[l] > peak ? peaks[l] : peak;
    for (; i < n; ++i)
        peak = x[i] > peak ? x[i] : (-x[i] > peak ? -x[i] : peak);
    return peak;
}
