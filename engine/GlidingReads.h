#pragma once
// Reads of the input history at a delay that glides across a run: the early reflections' moving taps and the
// tail's moving pre-delay. What each kernel here relies on, stated once:
// - The run: n <= kMaxRun samples. Sample i of the run is block sample first + i (runClock), so the delay
//   there is d0 + (first + i) * dStep and the gain g0 + (first + i) * gStep.
// - Interpolation: between the history samples either side of the delay, the newer one weighted by
//   (whole + 1) - delay, the older by the rest (as InputHistory::steadyRun).
// - acc: room for a chunk of lanes past n (8, or 16 for the widest form), summed into and of any value.
// - The history: longer than kMaxRun + 2 * kGlideMargin samples (any the driver prepares is).
#include "engine/InputHistory.h"
#include "engine/Lanes.h"

#include <cassert>

// Under the fastest glide addGlidingLanes takes (less than a sample per eight), the first lane's whole part
// moves less than kMaxRun / 8 samples over a run: this margin keeps every read inside the doubled line.
constexpr int32_t kGlideMargin = kMaxRun / 8 + 2;

// The fastest glide addGlidingLanes takes with lanes of type V: less than a sample per chunk (8 or 16 lanes).
template <class V> constexpr float kLaneGlideLimit = (float)sizeof(float) / (float)sizeof(V);

// Any glide. The delay moves by a small fraction of a sample per sample, so it keeps its whole part for long
// stretches, each reading contiguous history. The work goes in chunks of eight on acc's own grid; a chunk
// where the whole part changes takes its lanes from both stretches.
inline QX_ALWAYS_INLINE void addGliding(const InputHistory& history, int32_t writePos, float d0, float dStep, float g0,
                                        float gStep, float first, int n, float* acc) noexcept
{
    const Lanes ramp { 0, 1, 2, 3, 4, 5, 6, 7 };
    const float perSample = 1.0f / dStep, weightStep = -8.0f * dStep, gainStep = 8.0f * gStep;
    int end = 0;
    const float* src = nullptr;
    Lanes weight {}, gain {};
    // The stretch from sample i: where it ends and reads, and its weight and gain over chunk c. A boundary
    // rounded a sample late or early only meets a weight a rounding error outside 0..1. Weight and gain then
    // step on by a chunk at a time; over a run their sums drift by a few parts in a million at most.
    auto startStretch = [&](int i, int c) {
        const float now = glideAt(d0, dStep, first, i), whole = std::floor(now);
        // Samples until the whole part changes, capped before it becomes an int: a glide of almost nothing
        // would overflow one.
        const float until = std::min((dStep > 0.0f ? whole + 1.0f - now : whole - now) * perSample, (float)n);
        end = std::clamp(dStep > 0.0f ? i + (int)std::ceil(until) : i + 1 + (int)until, i + 1, n);
        src = history.run(writePos - (int32_t)whole - 1);
        const Lanes t = splat(first + (float)c) + ramp;
        weight = (whole + 1.0f) - (d0 + t * dStep);
        gain = g0 + t * gStep;
    };
    auto chunkAt = [&](int c) {
        const Lanes older = load8(src + c), newer = load8(src + c + 1);
        return (older + (newer - older) * weight) * gain;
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

// The same sum for |dStep| < kLaneGlideLimit<V>: a chunk's lanes then lie in two stretches at most, so each lane
// works out its own whole part and takes its two samples from its own stretch, and nothing branches on where
// the whole part changes. Delays are measured from a whole number at or below every delay of the run, so
// truncation is the floor. Worth it where choosing lanes is one instruction (AVX2, AVX-512); without SSE4.1 it
// costs more than the branches of addGliding. With sixteen lanes, acc needs room for sixteen past n.
template <class V = Lanes, class VI = LaneIndex>
inline QX_ALWAYS_INLINE void addGlidingLanes(const InputHistory& history, int32_t writePos, float d0, float dStep,
                                             float g0, float gStep, float first, int n, float* acc) noexcept
{
    constexpr int width = (int)(sizeof(V) / sizeof(float));
    assert(std::abs(dStep) < kLaneGlideLimit<V> && n <= kMaxRun);
    V ramp {};
    for (int l = 0; l < width; ++l)
        ramp[l] = (float)l;
    const float last = first + (float)(((n + width - 1) & -width) - 1); // the last lane of the last chunk
    const float lowest = std::floor(std::min(d0 + first * dStep, d0 + last * dStep));
    // A lane past the chunk's first stretch reads one sample earlier when the delay grows, later when it shrinks.
    const int32_t other = dStep > 0.0f ? -1 : 1;
    const float* line = history.inputLine.data() +
                        ((writePos - (int32_t)lowest - 1 - kGlideMargin) & history.inputMask) + kGlideMargin;
    const V above = V {} + (d0 - lowest), step = V {} + dStep, gain0 = V {} + g0, gainStep = V {} + gStep;
    V t = (V {} + first) + ramp;
    for (int c = 0; c < n; c += width, t += (float)width)
    {
        const V delay = above + t * step;
        const VI whole = __builtin_convertvector(delay, VI);
        const V weight = (__builtin_convertvector(whole, V) + 1.0f) - delay;
        const float* src = line - whole[0] + c;
        const VI own = whole == whole[0]; // lanes in the first lane's stretch
        const V older = own ? loadLanes<V>(src) : loadLanes<V>(src + other);
        const V newer = own ? loadLanes<V>(src + 1) : loadLanes<V>(src + 1 + other);
        storeLanes(acc + c, loadLanes<V>(acc + c) + (older + (newer - older) * weight) * (gain0 + t * gainStep));
    }
}
