#pragma once
#include "engine/Run.h"

#include <algorithm>
#include <cmath>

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

    // Gain reduction factor for an envelope and hold (1 when below threshold).
    static float gainFor(float env, float hold) noexcept;
    // x to the power 0.9 for positive normal x, within 2e-6 relative (-114 dB) from 1e-6 to 1e6.
    static float powNineTenths(float x) noexcept;
    float gainFor() const noexcept { return gainFor(crushEnv, crushHold); }

    // Crushes a run of up to kMaxRun samples in place. The recursions run sample by sample; everything
    // between them is done across the run, where it vectorises.
    void process(float* left, float* right, int n, float amount, const Times& t) noexcept;
};
