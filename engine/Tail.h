#pragma once
#include "engine/Damping.h"
#include "engine/Geometry.h"
#include "engine/InputHistory.h"

#include <cstdint>
#include <vector>

// The late tail: pre-delay, four all-pass diffusers and a 16-line Hadamard feedback network with
// three-band damping per line. The line lengths wander slowly by a fraction of a millisecond, so the
// network's modes move and a long tail sounds like noise rather than a chord of fixed tones.
struct Tail
{
    static constexpr int kLines = 16;

    // The 16 lines share one length and one write position, so they are stored interleaved:
    // sample s of line j sits at fdnLine[s * 16 + j].
    std::vector<float> fdnLine;
    int32_t fdnMask = 0;
    int32_t fdnWrite = 0;
    int32_t fdnLength[kLines] {};
    int32_t fdnLengthTarget[kLines] {};
    float fdnGain[3][kLines] {}; // branch gains of the damping: low, between the corners, high
    float fdnBandState[2][kLines] {};

    // Length modulation: every line's delay is its length plus one shared offset that follows a slow
    // triangle, so every mode of the network sweeps its frequency by the same fraction. The lines are read
    // through a first-order all-pass interpolator, which keeps the treble in the loop.
    float modDepth = 0;              // peak offset, samples
    double modPhase = 0;             // cycles
    double modRate = 0;              // cycles per sample
    int32_t modWhole = 0;            // whole part of the offset in use
    float interpPrevious[kLines] {}; // each line's sample one further back than the one last read
    float interpState[kLines] {};

    std::vector<float> diffuser[4];
    int32_t diffuserLength[4] {};
    int32_t diffuserMask = 0;
    int32_t diffuserWrite = 0;

    float preDelay = 0, preDelayTarget = 0;
    float lateSend = 0, lateSendTarget = 0;
    float tailFade = 1.0f;
    int32_t tailFadeState = 0;
    float tailMatrix[4] { 1, 0, 0, 1 };
    float reverbEnergy = 0.0f;

    void prepare(double fs);
    // Silence in every line, diffuser and filter, as just prepared, keeping the memory.
    void clear() noexcept;
    void structure(const RoomGeometry& g, double fs, bool firstBlock) noexcept;
    void decayGains(const RoomGeometry& g, double fs) noexcept;
    void onset(const RoomGeometry& g, double fs, float earlyTime, float directDelay, float alignShift,
               float lateGain) noexcept;
    // Current values take their targets: at the end of every block, and at the start of the first.
    void jumpToTargets() noexcept;

    // For the idle path: the largest value written into the lines and diffusers in the n samples before the
    // write positions, the largest filter and interpolator state, and time passing without any work.
    float recentlyWrittenPeak(int n) const noexcept;
    float statePeak() const noexcept;
    void skip(int n) noexcept;

    // Adds the tail for samples [blockStart, blockStart + n) of the block into the two microphone channels,
    // in the given form (the AVX2 one works on eight lines per instruction).
    void render(Form form, const InputHistory& history, int32_t writePos, int blockStart, int n, int blockSize,
                double fs, float* ch1, float* ch2) noexcept;

private:
    float meanSquareMidGain = 0.0f;
    DampingDesign damping;
    // A run in three pieces: the pre-delayed, diffused input; the lines' shared offset for every sample (its
    // whole part and the interpolator's coefficient); the network.
    void diffusedInput(const InputHistory& history, int32_t writePos, int blockStart, int n, int blockSize,
                       float* u) noexcept;
    inline void modulation(int n, float* eta, int32_t* whole) noexcept;
    inline void network(const float* u, const float* eta, const int32_t* whole, int blockStart, int n, int blockSize,
                        double fs, float* ch1, float* ch2) noexcept;
    inline void modulatedNetwork(const float* u, int blockStart, int n, int blockSize, double fs, float* ch1,
                                 float* ch2) noexcept;
    void modulatedNetworkWide(const float* u, int blockStart, int n, int blockSize, double fs, float* ch1,
                              float* ch2) noexcept;
    void resizeLines() noexcept;
    void diffuse(int k, float* x, int n) noexcept;
    bool advanceFade(float step) noexcept; // true when the lines were just re-sized
};
