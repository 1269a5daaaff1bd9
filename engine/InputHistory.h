#pragma once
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

    void prepare(double fs, double seconds);

    void write(int32_t pos, float x) noexcept
    {
        pos &= inputMask;
        inputLine[(size_t)pos] = x;
        inputLine[(size_t)(pos + inputMask + 1)] = x;
    }

    const float* run(int32_t start) const noexcept { return inputLine.data() + (start & inputMask); }

    // Linear interpolation at (writePos - delay); a whole-sample delay reads the stored sample exactly.
    float read(int32_t writePos, float delay) const noexcept
    {
        const float whole = std::floor(delay);
        const float frac = delay - whole;
        const auto d = (int32_t)whole;
        if (isZero(frac))
            return *run(writePos - d);
        const float* p = run(writePos - d - 1);
        return p[0] + (p[1] - p[0]) * (1.0f - frac);
    }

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

    // Reads n samples from writePos on, the delay gliding from delay + first * step by step per sample.
    void readRun(int32_t writePos, float delay, float step, float first, int n, float* out) const noexcept;
};

// Smallest power of two not below the truncated product of rate and time.
int32_t powerOfTwoFor(double fs, double seconds);
