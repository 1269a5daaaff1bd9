#pragma once
#include "engine/Lanes.h"
#include "engine/Run.h"

#include <algorithm>
#include <cassert>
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

    // Reads n samples from writePos on, the delay gliding from delay + first * step by step per sample.
    // out has room for eight samples more.
    void readRun(int32_t writePos, float delay, float step, float first, int n, float* out) const noexcept;

    // Adds n samples from writePos on into acc, read at a delay gliding from d0 + first * dStep by dStep per
    // sample and weighted by a gain gliding the same way; acc is 32-byte aligned with room for eight
    // samples more, which may take any value. The delay moves by a small fraction of a sample per sample,
    // so it keeps its whole part for long stretches, each reading contiguous history. The work goes in
    // chunks of eight on acc's own grid; a chunk where the whole part changes takes its lanes from both
    // stretches.
    inline QX_ALWAYS_INLINE void addGliding(int32_t writePos, float d0, float dStep, float g0, float gStep, float first,
                                            int n, float* acc) const noexcept
    {
        const Lanes ramp { 0, 1, 2, 3, 4, 5, 6, 7 };
        const float perSample = 1.0f / dStep, weightStep = -8.0f * dStep, gainStep = 8.0f * gStep;
        int end = 0;
        const float* src = nullptr;
        Lanes weight {}, gain {};
        // The stretch from sample i: where it ends and reads, and its weight and gain over chunk c. A boundary
        // rounded a sample late or early only meets a weight a rounding error outside 0..1. Weight and gain
        // then step on by a chunk at a time; over a run their sums drift by a few parts in a million at most.
        auto startStretch = [&](int i, int c) {
            const float now = d0 + (first + (float)i) * dStep, whole = std::floor(now);
            // Samples until the whole part changes, capped before it becomes an int: a glide of almost nothing
            // would overflow one.
            const float until = std::min((dStep > 0.0f ? whole + 1.0f - now : whole - now) * perSample, (float)n);
            end = std::clamp(dStep > 0.0f ? i + (int)std::ceil(until) : i + 1 + (int)until, i + 1, n);
            src = run(writePos - (int32_t)whole - 1);
            const Lanes t = splat(first + (float)c) + ramp;
            weight = (whole + 1.0f) - (d0 + t * dStep);
            gain = g0 + t * gStep;
        };
        auto chunkAt = [&](int c) {
            const Lanes a = load8(src + c), b = load8(src + c + 1);
            return (a + (b - a) * weight) * gain;
        };
        startStretch(0, 0);
        for (int c = 0; c < n; c += 8, weight += weightStep, gain += gainStep)
        {
            Lanes v = chunkAt(c);
            if (end < std::min(c + 8, n))
            {
                v = lanesIn(v, 0, end - c);
                while (end < std::min(c + 8, n))
                {
                    const int from = end;
                    startStretch(from, c);
                    v += lanesIn(chunkAt(c), from - c, end - c);
                }
            }
            store8(acc + c, load8(acc + c) + v);
        }
    }

    // The fastest glide addGlidingLanes takes with lanes of type V: less than a sample per chunk.
    template <class V> static constexpr float kLaneGlideLimit = (float)sizeof(float) / (float)sizeof(V);

    // The same sum for a glide of less than one sample per chunk of lanes (8 or 16: |dStep| < 1/8 or 1/16), so
    // a chunk's lanes lie in two stretches at most: each lane works out its own whole part and takes its two
    // samples from its own stretch, and nothing branches on where the whole part changes. Delays are measured
    // from a whole number at or below every delay of the run, so truncation is the floor. Worth it where
    // choosing lanes is one instruction (AVX2, AVX-512); without SSE4.1 it costs more than the branches of
    // addGliding. acc has room for a chunk more, which may take any value.
    template <class V = Lanes, class VI = LaneIndex>
    inline QX_ALWAYS_INLINE void addGlidingLanes(int32_t writePos, float d0, float dStep, float g0, float gStep,
                                                 float first, int n, float* acc) const noexcept
    {
        constexpr int width = (int)(sizeof(V) / sizeof(float));
        // What the reads rely on: a glide under a sample per chunk (so a chunk spans two stretches at most), and
        // a run short enough for the margin below to keep every read inside the doubled line.
        assert(std::abs(dStep) < kLaneGlideLimit<V> && n <= kMaxRun);
        V ramp {};
        for (int l = 0; l < width; ++l)
            ramp[l] = (float)l;
        const float last = first + (float)(((n + width - 1) & -width) - 1); // the last lane of the last chunk
        const float lowest = std::floor(std::min(d0 + first * dStep, d0 + last * dStep));
        // A lane past the chunk's first stretch reads one sample earlier when the delay grows, later when it shrinks.
        const int32_t other = dStep > 0.0f ? -1 : 1;
        // The first lane's whole part moves less than kMaxRun / 8 samples over a run: the margin keeps every
        // read of the run inside the doubled line (of any history over kMaxRun + 2 * margin samples).
        constexpr int32_t margin = kMaxRun / 8 + 2;
        const float* line = inputLine.data() + ((writePos - (int32_t)lowest - 1 - margin) & inputMask) + margin;
        const V above = V {} + (d0 - lowest), step = V {} + dStep, gain0 = V {} + g0, gainStep = V {} + gStep;
        V t = (V {} + first) + ramp;
        for (int c = 0; c < n; c += width, t += (float)width)
        {
            const V delay = above + t * step;
            const VI whole = __builtin_convertvector(delay, VI);
            const V frac = delay - __builtin_convertvector(whole, V);
            const float* src = line - whole[0] + c;
            const VI own = whole == whole[0]; // lanes in the first lane's stretch
            const V a = own ? loadLanes<V>(src) : loadLanes<V>(src + other);
            const V b = own ? loadLanes<V>(src + 1) : loadLanes<V>(src + 1 + other);
            storeLanes(acc + c, loadLanes<V>(acc + c) + (b + (a - b) * frac) * (gain0 + t * gainStep));
        }
    }
};

// Smallest power of two not below the truncated product of rate and time.
int32_t powerOfTwoFor(double fs, double seconds);
