#pragma once
#include "engine/Run.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

// Exact zero test; a steady ramp and a whole-sample delay are exactly zero, not nearly.
inline bool isZero(float x) noexcept { return std::fpclassify(x) == FP_ZERO; }

// Circular history of the mono input sum. Every sample is stored twice, at k and k + size, so a run
// of up to `size` samples from any start reads contiguously without masking.
struct InputHistory
{
    std::vector<float> inputLine;
    int32_t inputMask = 0;
    int32_t inputWrite = 0;

    // Long enough for the farthest early tap and the tail's longest pre-delay in the largest room.
    static constexpr double kSeconds = 0.8;

    void prepare(double fs, double seconds = kSeconds);
    // Silence, keeping the memory.
    void clear() noexcept
    {
        std::fill(inputLine.begin(), inputLine.end(), 0.0f);
        inputWrite = 0;
    }

    void write(int32_t pos, float x) noexcept
    {
        pos &= inputMask;
        inputLine[(size_t)pos] = x;
        inputLine[(size_t)(pos + inputMask + 1)] = x;
    }

    // Writes n samples from pos on, n at most the history's size: two plain copies on either side of the wrap.
    void writeRun(int32_t pos, const float* x, int n) noexcept
    {
        const int32_t size = inputMask + 1, at = pos & inputMask;
        const int first = std::min(n, (int)(size - at));
        float* line = inputLine.data();
        std::copy(x, x + first, line + at);
        std::copy(x, x + first, line + at + size);
        std::copy(x + first, x + n, line);
        std::copy(x + first, x + n, line + size);
    }

    const float* run(int32_t start) const noexcept { return inputLine.data() + (start & inputMask); }

    // For a delay that holds still: the start of the contiguous stretch it reads and the weight of the
    // following sample, so sample i is src[i] + (src[i + 1] - src[i]) * weight.
    const float* steadyRun(int32_t writePos, float delay, float& weight) const noexcept
    {
        const float whole = std::floor(delay);
        const float frac = delay - whole;
        const auto d = (int32_t)whole;
        weight = isZero(frac) ? 0.0f : 1.0f - frac;
        return run(isZero(frac) ? writePos - d : writePos - d - 1);
    }

    // Reads n samples from writePos on, the delay gliding from delay + first * step by step per sample
    // (see GlidingReads.h). out has room for eight samples more.
    void readRun(int32_t writePos, float delay, float step, float first, int n, float* out) const noexcept;
};

// Smallest power of two not below the truncated product of rate and time.
int32_t powerOfTwoFor(double fs, double seconds);
