#pragma once
#include "engine/Geometry.h"
#include "engine/InputHistory.h"
#include "engine/Run.h"
#include "engine/Scattering.h"

// Direct sound and image-source reflections up to third order, 63 taps per microphone.
struct EarlyReflections
{
    static constexpr int kTaps = 63;

    struct Mic
    {
        float tapDelay[kTaps] {}, tapGain[kTaps] {};             // in use, samples and linear
        float tapDelayTarget[kTaps] {}, tapGainTarget[kTaps] {}; // for the end of this block
        float tiltState[3][2] {};                                // orders 1..3: 250 Hz and 4 kHz one-poles
        float splitState = 0.0f;                                 // orders 2 and 3: below the scattering
        Scattering scattered;                                    // orders 2 and 3, after the tilt
    };

    int32_t imageIndex[kTaps][3] {};
    int32_t imageOrder[kTaps] {};
    Mic mic[2];
    float lowTilt[4] {}, highTilt[4] {};
    float splitCoef = 0.0f; // the scattering's split, a one-pole

    // Per-block results the tail and the wet normalisation need.
    float energy[2] {};
    float earlyTime = 0.0f;
    float alignShift = 0.0f;
    float directDelay[2] {}; // before alignment, samples

    EarlyReflections();

    // Allocates; never on the audio thread.
    void prepare(double fs);
    void reset() noexcept;
    void control(const RoomGeometry& g, double fs, bool aligned, float earlyGain) noexcept;
    // Current values take their targets: at the end of every block, and at the start of the first.
    void jumpToTargets() noexcept;
    float statePeak() const noexcept; // largest filter state, for the idle path

    // Renders microphone m for samples [blockStart, blockStart + n) of a block of blockSize samples, in the
    // given form. The input of those samples is already in the history, the first at writePos.
    void render(Form form, int m, const InputHistory& history, int32_t writePos, int blockStart, int n, int blockSize,
                const float bandCoef[2], float* out) noexcept;

private:
    // kLanes: slow glides choose each lane's samples (addGlidingLanes), in chunks of this many lanes (8 in the
    // AVX2 form, 16 in the AVX-512 one), instead of branching where the whole part changes; 0 for the portable
    // form, which branches.
    template <int kLanes>
    inline QX_ALWAYS_INLINE void renderBody(int m, const InputHistory& history, int32_t writePos, int blockStart, int n,
                                            int blockSize, const float bandCoef[2], float* out) noexcept;
    void renderWide(int m, const InputHistory& history, int32_t writePos, int blockStart, int n, int blockSize,
                    const float bandCoef[2], float* out) noexcept;
    void renderWidest(int m, const InputHistory& history, int32_t writePos, int blockStart, int n, int blockSize,
                      const float bandCoef[2], float* out) noexcept;
};
