#include "engine/WidthCrush.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

Crush::Times Crush::timesFor(double fs) noexcept
{
    return { (float)(1.0 - std::exp(-1.0 / (0.0003 * fs))), (float)(1.0 - std::exp(-1.0 / (0.08 * fs))),
             (float)std::exp(-1.0 / (1.5 * fs)), (float)(1.0 - std::exp(-1.0 / (0.8 * fs))) };
}

namespace
{
#if defined(__GNUC__)
__attribute__((always_inline))
#endif
inline float
nineTenthsPower(float x) noexcept
{
    // 2^(0.9 log2 x). log2 from the exponent and the mantissa m in [0.71, 1.41) with
    // ln m = 2 atanh((m - 1) / (m + 1)), its series to the seventh power; 2^y from the nearest whole power
    // and e^z, z in [-0.35, 0.35], its series to the seventh power. Both series stop below 1e-7 relative;
    // the rest is float rounding.
    // Branch-free and without library calls, so loops over it vectorise.
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    int32_t e = (int32_t)((bits >> 23) & 255u) - 127;
    bits = (bits & 0x7fffffu) | 0x3f800000u;
    float m;
    std::memcpy(&m, &bits, sizeof m);
    const bool high = m > 1.41421356f;
    m = high ? m * 0.5f : m;
    e = high ? e + 1 : e;
    const float s = (m - 1.0f) / (m + 1.0f), s2 = s * s;
    const float lnM = 2.0f * s * (1.0f + s2 * (1.0f / 3.0f + s2 * (1.0f / 5.0f + s2 * (1.0f / 7.0f))));
    const float y = 0.9f * ((float)e + lnM * 1.44269504f);
    const auto k = (int32_t)(y < 0.0f ? y - 0.5f : y + 0.5f);
    const float z = (y - (float)k) * 0.693147181f;
    const float ez = 1.0f +
                     z * (1.0f +
                          z * (0.5f + z * (1.0f / 6 +
                                           z * (1.0f / 24 + z * (1.0f / 120 + z * (1.0f / 720 + z * (1.0f / 5040)))))));
    const auto scaleBits = (uint32_t)(k + 127) << 23;
    float scale;
    std::memcpy(&scale, &scaleBits, sizeof scale);
    return ez * scale;
}

// GR = 0.9 (e - T) dB with e and T floored at -100 dB is the ratio of the floored levels to the power 0.9,
// times 10^(-0.9 * 30 / 20): one power instead of two logarithms and a power. Both arms are computed,
// so loops over it vectorise.
#if defined(__GNUC__)
__attribute__((always_inline))
#endif
inline float
gainOf(float envelope, float holdLevel) noexcept
{
    const float env = std::max(envelope + 0.000000001f, 0.00001f);
    const float hold = std::max(holdLevel + 0.000000001f, 0.00001f);
    const float t = hold * 0.031622777f; // threshold 30 dB under the hold
    const float reduced = nineTenthsPower(t / env);
    return holdLevel > 0.000001f && env > t ? reduced : 1.0f;
}
} // namespace

float Crush::powNineTenths(float x) noexcept { return nineTenthsPower(x); }

float Crush::gainFor(float envelope, float holdLevel) noexcept { return gainOf(envelope, holdLevel); }

void Crush::process(float* left, float* right, int n, float amount, const Times& t) noexcept
{
    alignas(32) float gain[kMaxRun], env[kMaxRun], hold[kMaxRun], q[kMaxRun], powIn[kMaxRun], powOut[kMaxRun],
        mix[kMaxRun];

    // The recursions run sample by sample, two independent ones side by side; everything between them is
    // done across the run, branch-free, where it vectorises.
    for (int i = 0; i < n; ++i)
    {
        const float p = std::max(std::abs(left[i]), std::abs(right[i]));
        crushEnv += (p - crushEnv) * (p > crushEnv ? t.attack : t.release);
        crushHold = std::max(crushEnv, crushHold * t.holdDecay);
        env[i] = crushEnv;
        hold[i] = crushHold;
        q[i] = left[i] * left[i] + right[i] * right[i];
        crushPowIn += (q[i] - crushPowIn) * t.power;
        powIn[i] = crushPowIn;
    }
    for (int i = 0; i < n; ++i)
        gain[i] = gainOf(env[i], hold[i]);
    for (int i = 0; i < n; ++i)
    {
        crushPowOut += (q[i] * gain[i] * gain[i] - crushPowOut) * t.power;
        powOut[i] = crushPowOut;
    }

    const float dry = 1.0f - amount;
    for (int i = 0; i < n; ++i)
    {
        const float restore = std::min(std::max(std::sqrt(powIn[i] / std::max(powOut[i], 1e-14f)), 1.0f), 31.6f);
        const float makeUp = powOut[i] <= 1e-14f ? 1.0f : restore;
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
        const float level = std::min(std::max(std::sqrt(powIn[i] / std::max(mix[i], 1e-14f)), 0.25f), 4.0f);
        const float match = mix[i] <= 1e-14f ? 1.0f : level;
        left[i] *= match;
        right[i] *= match;
    }
}
