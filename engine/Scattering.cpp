#include "engine/Scattering.h"

#include "engine/InputHistory.h"
#include "engine/Run.h"

#include <algorithm>
#include <cmath>

void Scattering::prepare(double fs)
{
    const int32_t size = powerOfTwoFor(fs, 2.0 * kStageSeconds[kStages - 1]);
    mask = size - 1;
    for (int s = 0; s < kStages; ++s)
    {
        line[s].assign((size_t)size, 0.0f);
        length[s] = std::clamp((int32_t)std::lround(kStageSeconds[s] * fs), (int32_t)1, mask);
    }
    write = 0;
}

float Scattering::splitCoefficient(double meanFreeTime, double fs) noexcept
{
    // 1 splits nothing off: every sample stays below.
    const double t = std::clamp((meanFreeTime - kExactUpTo) / (kScatteredFrom - kExactUpTo), 0.0, 1.0);
    return (float)std::pow(onePoleCoefficient(std::min(kSplitHz, 0.45 * fs), fs), t);
}

void Scattering::clear() noexcept
{
    for (auto& l : line)
        std::fill(l.begin(), l.end(), 0.0f);
}

float Scattering::statePeak() const noexcept
{
    float peak = 0.0f;
    for (const auto& l : line)
        peak = std::max(peak, peakOf(l.data(), (int)l.size()));
    return peak;
}

void Scattering::process(float* x, int n) noexcept
{
    const int32_t size = mask + 1;
    for (int s = 0; s < kStages; ++s)
    {
        float* l = line[s].data();
        // In stretches no longer than the stage, and unbroken by the ring's end, a stretch reads only what
        // earlier ones wrote (the ring holds at least twice the longest stage): its reads and writes never meet,
        // and the loop runs in vectors.
        for (int i = 0; i < n;)
        {
            const int32_t w = (write + i) & mask, r = (w - length[s]) & mask;
            const int m = std::min({ n - i, (int)length[s], (int)(size - w), (int)(size - r) });
            const float* __restrict from = l + r;
            float* __restrict to = l + w;
            float* __restrict y = x + i;
            for (int j = 0; j < m; ++j)
            {
                const float delayed = from[j];
                const float v = y[j] + kCoefficient * delayed;
                to[j] = v;
                y[j] = delayed - kCoefficient * v;
            }
            i += m;
        }
    }
    write = (write + n) & mask;
}
