#include "engine/Tail.h"

#include "engine/Run.h"

#include <algorithm>
#include <cmath>

namespace
{
// Geometric spread of the line delays, a little off k/16 so no two lines share a ratio.
const float* lineExponents()
{
    static const float e[16] = {
        0.0f,      0.081875f, 0.133125f, 0.216875f, 0.254375f, 0.330625f, 0.400625f, 0.448125f,
        0.523125f, 0.564375f, 0.639375f, 0.714375f, 0.756875f, 0.833125f, 0.886875f, 0.961875f
    };
    return e;
}

const float* diffuserTimes()
{
    static const float t[4] = { 0.0043f, 0.0071f, 0.0113f, 0.0157f };
    return t;
}

// Output and input sign patterns over the 16 lines.
struct Signs
{
    float out1[16], out2[16], in[16];
    Signs()
    {
        for (int j = 0; j < 16; ++j)
        {
            out1[j] = (j & 1) ? -1.0f : 1.0f;
            out2[j] = (j & 2) ? -1.0f : 1.0f;
            in[j] = (j & 4) ? -1.0f : 1.0f;
        }
    }
};

const Signs& signs()
{
    static const Signs s;
    return s;
}

// In-place Sylvester-Hadamard transform of 16 values (unnormalised), four butterfly stages.
inline void hadamard16(float* v) noexcept
{
    for (int half = 1; half < 16; half <<= 1)
        for (int i = 0; i < 16; i += half << 1)
            for (int j = i; j < i + half; ++j)
            {
                const float a = v[j], b = v[j + half];
                v[j] = a + b;
                v[j + half] = a - b;
            }
}

// Length modulation: a triangle of 0.28 ms peak depth at 0.415 Hz. A triangle sweeps at one speed, so
// the modes spend equal time at every frequency they pass; that speed, 4 x depth x rate = 4.6e-4 s/s,
// shifts what passes through a line by 0.80 cent at most. Moving all lines together sweeps every mode by
// the full fraction; lines moved independently average out in each mode and ring 3 to 5 dB more.
constexpr double kModDepthSeconds = 2.8e-4;
constexpr double kModRateHz = 0.415;

// Pairwise sum of 16 values.
inline float sum16(const float* v) noexcept
{
    float h[8];
    for (int j = 0; j < 8; ++j)
        h[j] = v[j] + v[j + 8];
    for (int j = 0; j < 4; ++j)
        h[j] += h[j + 4];
    return (h[0] + h[2]) + (h[1] + h[3]);
}

double meanFreeTime(const RoomGeometry& g) { return 4.0 * g.volume / g.area / acoustics::kSpeedOfSound; }
} // namespace

void Tail::prepare(double fs)
{
    const int32_t lineSize = powerOfTwoFor(fs, 0.12);
    fdnLine.assign((size_t)lineSize * kLines, 0.0f);
    fdnMask = lineSize - 1;
    fdnWrite = 0;

    const int32_t diffSize = powerOfTwoFor(fs, 0.05);
    for (auto& d : diffuser)
        d.assign((size_t)diffSize, 0.0f);
    diffuserMask = diffSize - 1;
    diffuserWrite = 0;

    std::fill(std::begin(fdnLength), std::end(fdnLength), 0);
    for (auto& s : fdnBandState)
        std::fill(std::begin(s), std::end(s), 0.0f);
    std::fill(std::begin(interpState), std::end(interpState), 0.0f);
    tailFade = 1.0f;
    tailFadeState = 0;

    modDepth = (float)(kModDepthSeconds * fs);
    modRate = kModRateHz / fs;
    modPhase = 0;
    modWhole = 0;
    std::fill(std::begin(interpPrevious), std::end(interpPrevious), 0.0f);
    wide = wideAvailable();
}

void Tail::structure(const RoomGeometry& g, double fs, bool firstBlock) noexcept
{
    const double tau = meanFreeTime(g);
    const double tMax = std::max(2.0 * tau, 0.023), tMin = std::max(0.6 * tau, 0.007);
    const double ratio = tMax / tMin;
    const auto* e = lineExponents();
    for (int j = 0; j < kLines; ++j)
    {
        const auto n = (int32_t)(tMin * std::pow(ratio, (double)e[j]) * fs) | 1;
        // Room for the modulation and the interpolator's two samples on either side of every length.
        const int32_t margin = (int32_t)std::ceil(modDepth);
        fdnLengthTarget[j] = std::clamp(n, 3 + margin, fdnMask - 3 - margin);
    }

    const double f = std::clamp(tau / 0.02, 0.4, 1.5);
    const auto* base = diffuserTimes();
    for (int k = 0; k < 4; ++k)
    {
        const auto n = (int32_t)(f * base[k] * fs);
        diffuserLength[k] = n < 2 ? 2 : std::min(n, diffuserMask - 1);
    }

    if (firstBlock)
    {
        std::copy(std::begin(fdnLengthTarget), std::end(fdnLengthTarget), fdnLength);
        return;
    }
    if (tailFadeState != 0)
        return;
    for (int j = 0; j < kLines; ++j)
        if (std::abs(fdnLengthTarget[j] - fdnLength[j]) > fdnLength[j] / 33)
        {
            tailFadeState = 1;
            break;
        }
}

void Tail::decayGains(const RoomGeometry& g, double fs) noexcept
{
    float sum = 0.0f;
    for (int j = 0; j < kLines; ++j)
    {
        const double t = fdnLength[j] / fs;
        for (int b = 0; b < 3; ++b)
            fdnGain[b][j] = (float)std::pow(10.0, -3.0 * t / g.rt60[b]);
        sum += fdnGain[1][j] * fdnGain[1][j];
    }
    meanSquareMidGain = sum / kLines;
}

void Tail::onset(const RoomGeometry& g, double fs, float earlyTime, float directDelay, float alignShift,
                 float lateGain) noexcept
{
    const float a = g.absorption[1];
    const float roomConstant = g.area * a / (1.0f - a);
    const float q = g.cardioid ? 1.0f / 3.0f : 1.0f;
    reverbEnergy = std::exp(-13.82f * earlyTime / g.rt60[1]) * (50.2654839f / roomConstant) * q;
    // A unit of energy entering the lines passes their outputs 1 / (1 - meanSq) times in all, and each
    // output sums 16 lines carrying about equal, uncorrelated energy, then is scaled by 1/4: the output's
    // energy is lateSend^2 / 16 / (1 - meanSq). Hence 16 below, so the tail delivers E itself.
    lateSendTarget = lateGain * std::sqrt(16.0f * reverbEnergy * std::max(0.0001f, 1.0f - meanSquareMidGain));
    preDelayTarget = std::max(0.0f, 0.75f * earlyTime * (float)fs + (directDelay - alignShift) - (float)fdnLength[0]);

    static const float matrices[3][4] = { { 1, 0, 0, 1 },
                                          { 0.92f, 0.38f, 0.38f, 0.92f },
                                          { 0.7071f, 0.7071f, 0.7071f, 0.7071f } };
    std::copy(matrices[std::clamp(g.micMode, 0, 2)], matrices[std::clamp(g.micMode, 0, 2)] + 4, tailMatrix);
}

void Tail::jumpToTargets() noexcept
{
    preDelay = preDelayTarget;
    lateSend = lateSendTarget;
}

float Tail::recentlyWrittenPeak(int n) const noexcept
{
    float peak = 0.0f;
    for (int k = 0; k < n; ++k)
    {
        peak = std::max(peak, peakOf(fdnLine.data() + (size_t)((fdnWrite - 1 - k) & fdnMask) * kLines, kLines));
        for (const auto& d : diffuser)
            peak = std::max(peak, std::abs(d[(size_t)((diffuserWrite - 1 - k) & diffuserMask)]));
    }
    return peak;
}

float Tail::statePeak() const noexcept
{
    return std::max({ peakOf(fdnBandState[0], kLines), peakOf(fdnBandState[1], kLines), peakOf(interpState, kLines),
                      peakOf(interpPrevious, kLines) });
}

void Tail::skip(int n) noexcept
{
    // The modulation keeps its place in time, step by step as the network takes it: a phase off by the
    // last bit can move the moment a line's whole delay changes by a sample.
    for (int i = 0; i < n; ++i)
    {
        modPhase += modRate;
        if (modPhase >= 1.0)
            modPhase -= 1.0;
    }
}

void Tail::clearLines() noexcept
{
    std::fill(fdnLine.begin(), fdnLine.end(), 0.0f);
    for (auto& s : fdnBandState)
        std::fill(std::begin(s), std::end(s), 0.0f);
    std::fill(std::begin(interpState), std::end(interpState), 0.0f);
    std::fill(std::begin(interpPrevious), std::end(interpPrevious), 0.0f);
    std::copy(std::begin(fdnLengthTarget), std::end(fdnLengthTarget), fdnLength);
}

#if defined(__x86_64__) || defined(__i386__)
#define QX_WIDE_TAIL 1
#define QX_ALWAYS_INLINE __attribute__((always_inline))
#else
#define QX_WIDE_TAIL 0
#define QX_ALWAYS_INLINE
#endif

bool Tail::wideAvailable() noexcept
{
#if QX_WIDE_TAIL
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#else
    return false;
#endif
}

void Tail::render(const InputHistory& history, int32_t writePos, int blockStart, int n, int blockSize,
                  const float bandCoef[2], double fs, float* ch1, float* ch2) noexcept
{
    if (wide)
        renderWide(history, writePos, blockStart, n, blockSize, bandCoef, fs, ch1, ch2);
    else
        renderBody(history, writePos, blockStart, n, blockSize, bandCoef, fs, ch1, ch2);
}

// The same body compiled a second time for AVX2 and FMA; render only calls it where prepare found both.
#if QX_WIDE_TAIL
__attribute__((target("avx2,fma")))
#endif
void Tail::renderWide(const InputHistory& history, int32_t writePos, int blockStart, int n, int blockSize,
                      const float bandCoef[2], double fs, float* ch1, float* ch2) noexcept
{
    renderBody(history, writePos, blockStart, n, blockSize, bandCoef, fs, ch1, ch2);
}

inline QX_ALWAYS_INLINE void Tail::renderBody(const InputHistory& history, int32_t writePos, int blockStart, int n,
                                              int blockSize, const float bandCoef[2], double fs, float* ch1,
                                              float* ch2) noexcept
{
    const float inv = 1.0f / (float)blockSize;
    const auto first = (float)(blockStart + 1);

    // Pre-delay, then the diffusers, each over the whole run.
    alignas(32) float u[kMaxRun];
    history.readRun(writePos, preDelay, (preDelayTarget - preDelay) * inv, first, n, u);
    for (int k = 0; k < 4; ++k)
        diffuse(k, u, n);
    diffuserWrite = (diffuserWrite + n) & diffuserMask;

    // The network, sample by sample; the 16 lines are worked on together.
    const auto& sg = signs();
    const float c250 = bandCoef[0], c4000 = bandCoef[1];
    const float sendStep = (lateSendTarget - lateSend) * inv;
    const float fadeStep = (float)(1.0 / (0.01 * fs));
    alignas(32) float lo[kLines], hi[kLines], ap[kLines], previous[kLines];
    std::copy(fdnBandState[0], fdnBandState[0] + kLines, lo);
    std::copy(fdnBandState[1], fdnBandState[1] + kLines, hi);
    std::copy(interpState, interpState + kLines, ap);
    std::copy(interpPrevious, interpPrevious + kLines, previous);
    int32_t readPos[kLines];
    for (int j = 0; j < kLines; ++j)
        readPos[j] = (fdnWrite - modWhole - fdnLength[j]) & fdnMask;
    float* lines = fdnLine.data();

    for (int i = 0; i < n; ++i)
    {
        // Every delay is its length plus the offset o = m + f, m whole and f in [0.5, 1.5): the all-pass
        // coefficient then stays within -0.2 .. 1/3, far from its unstable end, and its low-frequency
        // delay is exactly f. While m holds, the sample one further back is the one read a sample ago.
        const float o = modDepth * (float)(4.0 * std::abs(modPhase - 0.5) - 1.0);
        modPhase += modRate;
        if (modPhase >= 1.0)
            modPhase -= 1.0;
        const float m = std::floor(o - 0.5f), frac = o - m;
        const float eta = (1.0f - frac) / (1.0f + frac);
        if ((int32_t)m != modWhole)
        {
            modWhole = (int32_t)m;
            for (int j = 0; j < kLines; ++j)
            {
                readPos[j] = (fdnWrite - modWhole - fdnLength[j]) & fdnMask;
                previous[j] = lines[(size_t)((readPos[j] - 1) & fdnMask) * kLines + (size_t)j];
            }
        }
        alignas(32) float x0[kLines];
        for (int j = 0; j < kLines; ++j)
            x0[j] = lines[(size_t)readPos[j] * kLines + (size_t)j];
        for (int j = 0; j < kLines; ++j)
            readPos[j] = (readPos[j] + 1) & fdnMask;

        // Kept free of running sums, so the compiler can work on several lines at once.
        alignas(32) float f[kLines], out1[kLines], out2[kLines];
        for (int j = 0; j < kLines; ++j)
        {
            const float d = eta * (x0[j] - ap[j]) + previous[j];
            previous[j] = x0[j];
            ap[j] = d;
            out1[j] = sg.out1[j] * d;
            out2[j] = sg.out2[j] * d;
            lo[j] += (d - lo[j]) * c250;
            hi[j] += (d - hi[j]) * c4000;
            f[j] = fdnGain[0][j] * lo[j] + fdnGain[1][j] * (hi[j] - lo[j]) + fdnGain[2][j] * (d - hi[j]);
        }
        const float y1 = sum16(out1), y2 = sum16(out2);
        hadamard16(f);
        float* w = lines + (size_t)fdnWrite * kLines;
        const float in = u[i] * 0.25f;
        for (int j = 0; j < kLines; ++j)
            w[j] = f[j] * 0.25f + sg.in[j] * in; // orthonormal feedback, input at a quarter
        fdnWrite = (fdnWrite + 1) & fdnMask;

        if (tailFadeState != 0 && advanceFade(fadeStep))
        {
            // The lines were cleared and re-sized: start reading them afresh.
            std::fill(lo, lo + kLines, 0.0f);
            std::fill(hi, hi + kLines, 0.0f);
            std::fill(ap, ap + kLines, 0.0f);
            std::fill(previous, previous + kLines, 0.0f);
            for (int j = 0; j < kLines; ++j)
                readPos[j] = (fdnWrite - modWhole - fdnLength[j]) & fdnMask;
        }

        const float gain = (lateSend + (first + (float)i) * sendStep) * 0.25f * tailFade;
        const float t1 = y1 * gain, t2 = y2 * gain;
        ch1[i] += tailMatrix[0] * t1 + tailMatrix[1] * t2;
        ch2[i] += tailMatrix[2] * t1 + tailMatrix[3] * t2;
    }
    std::copy(lo, lo + kLines, fdnBandState[0]);
    std::copy(hi, hi + kLines, fdnBandState[1]);
    std::copy(ap, ap + kLines, interpState);
    std::copy(previous, previous + kLines, interpPrevious);
}

void Tail::diffuse(int k, float* x, int n) noexcept
{
    // An all-pass of length L reads only what was written at least L samples ago, so runs of up to L
    // samples (split where the ring wraps) have no dependency inside them.
    float* line = diffuser[k].data();
    const int32_t length = diffuserLength[k], size = diffuserMask + 1;
    for (int i = 0; i < n;)
    {
        const int32_t writeAt = (diffuserWrite + i) & diffuserMask;
        const int32_t readAt = (writeAt - length) & diffuserMask;
        const int seg = std::min({ n - i, length, size - writeAt, size - readAt });
        const float* __restrict src = line + readAt;
        float* __restrict dst = line + writeAt;
        float* __restrict xs = x + i;
        for (int m = 0; m < seg; ++m)
        {
            const float d = src[m];
            const float v = xs[m] + 0.6f * d;
            dst[m] = v;
            xs[m] = d - 0.6f * v;
        }
        i += seg;
    }
}

bool Tail::advanceFade(float step) noexcept
{
    if (tailFadeState == 1)
    {
        tailFade -= step;
        if (tailFade <= 0.0f)
        {
            tailFade = 0.0f;
            clearLines();
            tailFadeState = 2;
            return true;
        }
    }
    else if (tailFadeState == 2)
    {
        tailFade += step;
        if (tailFade >= 1.0f)
        {
            tailFade = 1.0f;
            tailFadeState = 0;
        }
    }
    return false;
}
