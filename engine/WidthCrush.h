#pragma once
#include "engine/Run.h"
#include "engine/Wide.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

// Mid/side width of the wet pair: 0 is mono, 1 unchanged, 1.5 raises the side by half.
inline void applyWidth(float& left, float& right, float widthFactor) noexcept
{
    const float mid = (left + right) * 0.5f;
    const float side = (left - right) * 0.5f * widthFactor;
    left = mid + side;
    right = mid - side;
}

// "Crush": a 10:1 compressor 30 dB under the recent peak, blended in and level-matched.
struct Crush
{
    float crushEnv = 0, crushHold = 0;
    float crushPowIn = 0, crushPowOut = 0, crushPowMix = 0;

    struct Times
    {
        float attack, release, holdDecay, power;
    };
    static Times timesFor(double fs) noexcept;

    void reset() noexcept { crushEnv = crushHold = crushPowIn = crushPowOut = crushPowMix = 0.0f; }
    // Largest envelope, in amplitude (the power smoothers count by their square roots).
    float statePeak() const noexcept
    {
        return std::max({ crushEnv, crushHold, std::sqrt(crushPowIn), std::sqrt(crushPowOut), std::sqrt(crushPowMix) });
    }

    // Gain reduction factor for an envelope and hold (1 when below threshold). GR = 0.9 (e - T) dB with e and
    // T floored at -100 dB is the ratio of the floored levels to the power 0.9, times 10^(-0.9 * 30 / 20):
    // one power instead of two logarithms and a power. Both arms are computed, so loops over it vectorise.
    static inline QX_ALWAYS_INLINE float gainFor(float envelope, float holdLevel) noexcept
    {
        const float env = std::max(envelope + 0.000000001f, 0.00001f);
        const float hold = std::max(holdLevel + 0.000000001f, 0.00001f);
        const float t = hold * 0.031622777f; // threshold 30 dB under the hold
        const float reduced = powNineTenths(t / env);
        return holdLevel > 0.000001f && env > t ? reduced : 1.0f;
    }
    float gainFor() const noexcept { return gainFor(crushEnv, crushHold); }

    // x to the power 0.9 for positive normal x, within 2e-6 relative (-114 dB) from 1e-6 to 1e6.
    static inline QX_ALWAYS_INLINE float powNineTenths(float x) noexcept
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
                         z * (1.0f + z * (0.5f + z * (1.0f / 6 +
                                                      z * (1.0f / 24 +
                                                           z * (1.0f / 120 + z * (1.0f / 720 + z * (1.0f / 5040)))))));
        const auto scaleBits = (uint32_t)(k + 127) << 23;
        float scale;
        std::memcpy(&scale, &scaleBits, sizeof scale);
        return ez * scale;
    }

    // Crushes a run of up to kMaxRun samples in place. The recursions run sample by sample; everything
    // between them is done across the run, where it vectorises.
    void process(float* left, float* right, int n, float amount, const Times& t) noexcept;
};
