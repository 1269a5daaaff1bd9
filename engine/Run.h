#pragma once
#include <cstdint>
#include <cstring>

// The engine works through a host block in runs of at most this many samples, so every stage keeps
// its per-sample scratch on the stack.
constexpr int kMaxRun = 256;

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
