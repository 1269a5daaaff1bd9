#include "engine/WidthCrush.h"

#include <algorithm>

Crush::Times Crush::timesFor(double fs) noexcept
{
    return { (float)(1.0 - std::exp(-1.0 / (0.0003 * fs))), (float)(1.0 - std::exp(-1.0 / (0.08 * fs))),
             (float)std::exp(-1.0 / (1.5 * fs)), (float)(1.0 - std::exp(-1.0 / (0.8 * fs))) };
}

float Crush::gainFor(float envelope, float holdLevel) noexcept
{
    // GR = 0.9 (e - T) dB with e and T floored at -100 dB is the ratio of the floored levels to the
    // power 0.9, times 10^(-0.9 * 30 / 20): one power instead of two logarithms and a power.
    if (holdLevel <= 0.000001f)
        return 1.0f;
    const float env = std::max(envelope + 0.000000001f, 0.00001f);
    const float hold = std::max(holdLevel + 0.000000001f, 0.00001f);
    const float t = hold * 0.031622777f; // threshold 30 dB under the hold
    if (!(env > t))
        return 1.0f;
    return std::pow(t / env, 0.9f);
}

void Crush::process(float* left, float* right, int n, float amount, const Times& t) noexcept
{
    alignas(32) float gain[kMaxRun], q[kMaxRun], powIn[kMaxRun], powOut[kMaxRun], mix[kMaxRun];

    for (int i = 0; i < n; ++i)
    {
        const float p = std::max(std::abs(left[i]), std::abs(right[i]));
        crushEnv += (p - crushEnv) * (p > crushEnv ? t.attack : t.release);
        crushHold = std::max(crushEnv, crushHold * t.holdDecay);
        gain[i] = gainFor(crushEnv, crushHold);
    }
    for (int i = 0; i < n; ++i)
        q[i] = left[i] * left[i] + right[i] * right[i];
    for (int i = 0; i < n; ++i)
    {
        crushPowIn += (q[i] - crushPowIn) * t.power;
        crushPowOut += (q[i] * gain[i] * gain[i] - crushPowOut) * t.power;
        powIn[i] = crushPowIn;
        powOut[i] = crushPowOut;
    }

    const float dry = 1.0f - amount;
    for (int i = 0; i < n; ++i)
    {
        const float makeUp = powOut[i] <= 1e-14f ? 1.0f : std::clamp(std::sqrt(powIn[i] / powOut[i]), 1.0f, 31.6f);
        const float wet = makeUp * gain[i] * amount;
        left[i] = left[i] * dry + left[i] * wet;
        right[i] = right[i] * dry + right[i] * wet;
    }
    for (int i = 0; i < n; ++i)
    {
        crushPowMix += (left[i] * left[i] + right[i] * right[i] - crushPowMix) * t.power;
        mix[i] = crushPowMix;
    }
    for (int i = 0; i < n; ++i)
    {
        const float match = mix[i] <= 1e-14f ? 1.0f : std::clamp(std::sqrt(powIn[i] / mix[i]), 0.25f, 4.0f);
        left[i] *= match;
        right[i] *= match;
    }
}
