#include "engine/WidthCrush.h"

#include <algorithm>

Crush::Times Crush::timesFor(double fs) noexcept
{
    return { (float)(1.0 - std::exp(-1.0 / (0.0003 * fs))), (float)(1.0 - std::exp(-1.0 / (0.08 * fs))),
             (float)std::exp(-1.0 / (1.5 * fs)), (float)(1.0 - std::exp(-1.0 / (0.8 * fs))) };
}

float Crush::gainFor() const noexcept
{
    // GR = 0.9 (e - T) dB with e and T floored at -100 dB is the ratio of the floored levels to the
    // power 0.9, times 10^(-0.9 * 30 / 20): one power instead of two logarithms and a power.
    if (crushHold <= 0.000001f)
        return 1.0f;
    const float env = std::max(crushEnv + 0.000000001f, 0.00001f);
    const float hold = std::max(crushHold + 0.000000001f, 0.00001f);
    const float t = hold * 0.031622777f; // threshold 30 dB under the hold
    if (!(env > t))
        return 1.0f;
    return std::pow(t / env, 0.9f);
}

void Crush::process(float& left, float& right, float amount, const Times& t) noexcept
{
    const float p = std::max(std::abs(left), std::abs(right));
    crushEnv += (p - crushEnv) * (p > crushEnv ? t.attack : t.release);
    crushHold = std::max(crushEnv, crushHold * t.holdDecay);

    const float gc = gainFor();
    const float q = left * left + right * right;
    crushPowIn += (q - crushPowIn) * t.power;
    crushPowOut += (q * gc * gc - crushPowOut) * t.power;
    const float makeUp = crushPowOut <= 1e-14f ? 1.0f : std::clamp(std::sqrt(crushPowIn / crushPowOut), 1.0f, 31.6f);

    const float wet = makeUp * gc * amount, dry = 1.0f - amount;
    left = left * dry + left * wet;
    right = right * dry + right * wet;

    crushPowMix += (left * left + right * right - crushPowMix) * t.power;
    const float match = crushPowMix <= 1e-14f ? 1.0f : std::clamp(std::sqrt(crushPowIn / crushPowMix), 0.25f, 4.0f);
    left *= match;
    right *= match;
}
