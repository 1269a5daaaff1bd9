#include "engine/InputHistory.h"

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
    inputWrite = 0;
}
