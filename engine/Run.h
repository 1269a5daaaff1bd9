#pragma once

// The engine works through a host block in runs of at most this many samples, so every stage keeps
// its per-sample scratch on the stack.
constexpr int kMaxRun = 256;

// Largest magnitude among n values.
inline float peakOf(const float* x, int n) noexcept
{
    float peak = 0.0f;
    for (int i = 0; i < n; ++i)
        peak = x[i] > peak ? x[i] : (-x[i] > peak ? -x[i] : peak);
    return peak;
}
