/*
 * Sizes the doubled input line to a power of two, so a mask wraps positions, and reads it at a
 * gliding or steady delay.
 */
#include "engine/InputHistory.h"

#include "engine/GlidingReads.h"

int32_t powerOfTwoFor(double fs, double seconds)
{
    const auto n = (int64_t)(fs * seconds);
    int32_t p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

void InputHistory::prepare(double fs, double seconds)
{
    const int32_t size = powerOfTwoFor(fs, seconds);
    inputLine.assign((size_t)size * 2, 0.0f);
    inputMask = size - 1;
    clear();
}

void InputHistory::readRun(int32_t writePos, float delay, float step, float first, int n, float* out) const noexcept
{
    // addGliding divides by the step, so an exact zero must take the steady path.
    if (!isZero(step))
    {
        std::fill(out, out + n + 8, 0.0f); // the room past the run too: it is summed into, then ignored
        addGliding(*this, writePos, delay, step, 1.0f, 0.0f, first, n, out);
        return;
    }
    float f = 0.0f;
    // A delay of 10.25 starts 11 samples back with f = 0.75.
    const float* src = steadyRun(writePos, delay, f);
    for (int i = 0; i < n; ++i)
        out[i] = src[i] + (src[i + 1] - src[i]) * f;
}
