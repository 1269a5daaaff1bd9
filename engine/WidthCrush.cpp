/*
 * Computes the crush compressor's time constants and runs it in place over a stereo pair. Both
 * channels share one gain, taken from the louder of the two, so their balance holds. The envelopes
 * live in the struct and carry over from run to run, while the local arrays pass one run's values
 * between the loops, so n must not exceed kMaxRun.
 */
#include "engine/WidthCrush.h"

#include <algorithm>

Crush::Times Crush::timesFor(double fs) noexcept
{
    return { (float)(1.0 - std::exp(-1.0 / (0.0003 * fs))), (float)(1.0 - std::exp(-1.0 / (0.08 * fs))),
             (float)std::exp(-1.0 / (1.5 * fs)), (float)(1.0 - std::exp(-1.0 / (0.8 * fs))) };
}

void Crush::process(float* left, float* right, int n, float amount, const Times& t) noexcept
{
    alignas(32) float gain[kMaxRun], env[kMaxRun], hold[kMaxRun], q[kMaxRun], powIn[kMaxRun], powOut[kMaxRun],
        mix[kMaxRun];

    // The recursions run sample by sample, two independent ones side by side; everything between them is
    // done across the run, branch-free, where it vectorises.
    for (int i = 0; i < n; ++i)
    {
        const float p = std::max(std::abs(left[i]), std::abs(right[i]));
        crushEnv = onePole(crushEnv, p, p > crushEnv ? t.attack : t.release);
        crushHold = std::max(crushEnv, crushHold * t.holdDecay);
        env[i] = crushEnv;
        hold[i] = crushHold;
        q[i] = left[i] * left[i] + right[i] * right[i];
        crushPowIn = onePole(crushPowIn, q[i], t.power);
        powIn[i] = crushPowIn;
    }
    for (int i = 0; i < n; ++i)
        gain[i] = gainFor(env[i], hold[i]);
    for (int i = 0; i < n; ++i)
    {
        crushPowOut = onePole(crushPowOut, q[i] * gain[i] * gain[i], t.power);
        powOut[i] = crushPowOut;
    }

    const float dry = 1.0f - amount;
    for (int i = 0; i < n; ++i)
    {
        // With a steady level equal to the hold, gain is about 0.045 and the root of the power
        // ratio settles near 22.4, inside the limits, so the two cancel.
        const float restore = std::min(std::max(std::sqrt(powIn[i] / std::max(powOut[i], 1e-14f)), 1.0f), 31.6f);
        const float makeUp = powOut[i] <= 1e-14f ? 1.0f : restore;
        const float wet = makeUp * gain[i] * amount;
        left[i] = left[i] * dry + left[i] * wet;
        right[i] = right[i] * dry + right[i] * wet;
    }
    for (int i = 0; i < n; ++i)
    {
        crushPowMix = onePole(crushPowMix, left[i] * left[i] + right[i] * right[i], t.power);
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
