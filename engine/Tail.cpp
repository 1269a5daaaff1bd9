#include "engine/Tail.h"

#include "engine/Lanes.h"
#include "engine/Run.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

// Length modulation: a triangle of 0.28 ms peak depth at 0.415 Hz. A triangle sweeps at one speed, so
// the modes spend equal time at every frequency they pass; that speed, 4 x depth x rate = 4.6e-4 s/s,
// shifts what passes through a line by 0.80 cent at most. Moving all lines together sweeps every mode by
// the full fraction; lines moved independently average out in each mode and ring 3 to 5 dB more.
constexpr double kModDepthSeconds = 2.8e-4;
constexpr double kModRateHz = 0.415;

// The 16-point Hadamard transform's sums grow by four (the square root of 16): a quarter keeps it lossless.
constexpr float kHadamardScale = 0.25f;

// An all-pass of coefficient 0.6 loses 4.4 dB a length: 60 dB in 13.5 lengths.
constexpr double kDiffuserRingLengths = 13.52;
// The diffusers' largest share of their base times, reached just past the Studio's size.
constexpr double kDiffuserLongest = 0.45;

// The tail starts three quarters of the way through the early part, counted from the direct sound, but no later
// than 15 ms after it: in a large room a later start leaves the third-order reflections standing out of a tail
// still building up long after a real room of the size has turned diffuse. Its energy is the diffuse field's
// from that moment on.
constexpr float kOnsetShare = 0.75f;
constexpr float kLatestOnset = 0.015f;
} // namespace

void Tail::prepare(double fs)
{
    const int32_t lineSize = powerOfTwoFor(fs, 0.12);
    fdnLine.assign((size_t)lineSize * kLines, 0.0f);
    fdnMask = lineSize - 1;

    const int32_t diffSize = powerOfTwoFor(fs, 0.05);
    for (auto& d : diffuser)
        d.assign((size_t)diffSize, 0.0f);
    diffuserMask = diffSize - 1;

    modDepth = (float)(kModDepthSeconds * fs);
    // A whole number of 2^-40 cycles: every step of the phase is then exact, and skipping n samples in one
    // step lands where n single steps would.
    modRate = std::round(kModRateHz / fs * 0x1p40) * 0x1p-40;
    damping.prepare(fs);
    clear();
}

void Tail::clear() noexcept
{
    std::fill(fdnLine.begin(), fdnLine.end(), 0.0f);
    fdnWrite = 0;
    for (auto& d : diffuser)
        std::fill(d.begin(), d.end(), 0.0f);
    diffuserWrite = 0;
    std::fill(std::begin(fdnLength), std::end(fdnLength), 0);
    for (auto& s : fdnBandState)
        std::fill(std::begin(s), std::end(s), 0.0f);
    std::fill(std::begin(interpState), std::end(interpState), 0.0f);
    std::fill(std::begin(interpPrevious), std::end(interpPrevious), 0.0f);
    tailFade = 1.0f;
    tailFadeState = 0;
    modPhase = 0;
    modWhole = 0;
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

    // The diffusers' lengths follow a small room's size and stop growing past the Studio's: their echoes
    // multiply with every pass, and a large room's longer all-passes left its tail a string of separate echoes
    // for tens of milliseconds more than short ones do. An all-pass rings on for 13.5 of its
    // lengths (0.6 per pass) and its ringing adds to the room's: it is kept under a third of the shortest band's
    // decay, where the four in series lengthen that decay by about 1 % (an energy model of the chain and an
    // exponential decay).
    const double shortest = std::min({ g.rt60[0], g.rt60[1], g.rt60[2] });
    const double ringingLimit = shortest / (3.0 * kDiffuserRingLengths * diffuserTimes()[3]);
    const double f = std::min(std::clamp(tau / 0.02, 0.4, kDiffuserLongest), ringingLimit);
    const auto* base = diffuserTimes();
    for (int k = 0; k < 4; ++k)
    {
        const auto n = (int32_t)(f * base[k] * fs);
        // At most half the ring, which diffuse() relies on: a run's reads and writes never overlap.
        diffuserLength[k] = n < 2 ? 2 : std::min(n, (diffuserMask + 1) / 2);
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
        // What one pass through the line should leave of each octave: 60 dB of decay in the band's rt60.
        const double t = fdnLength[j] / fs;
        float target[3], branch[3];
        for (int b = 0; b < 3; ++b)
            target[b] = (float)std::pow(10.0, -3.0 * t / g.rt60[b]);
        damping.branchGains(target, branch);
        for (int b = 0; b < 3; ++b)
            fdnGain[b][j] = branch[b];
        sum += target[1] * target[1];
    }
    meanSquareMidGain = sum / kLines;
}

void Tail::onset(const RoomGeometry& g, double fs, float earlyTime, float directDelay, float alignShift,
                 float lateGain) noexcept
{
    const float a = g.absorption[1];
    const float roomConstant = g.area * a / (1.0f - a);
    const float q = g.cardioid ? 1.0f / 3.0f : 1.0f;
    // The first echo, after the direct sound: where the pre-delay asks for it, or where the shortest line alone
    // puts it when the direct sound leaves so early that no pre-delay is left.
    const float direct = directDelay - alignShift;
    const float onsetSamples = std::max(std::min(kOnsetShare * earlyTime, kLatestOnset) * (float)fs,
                                        (float)fdnLength[0] - direct);
    reverbEnergy = std::exp(-13.82f * onsetSamples / (float)fs / g.rt60[1]) * (50.2654839f / roomConstant) * q;
    // A unit of energy entering the lines passes their outputs 1 / (1 - meanSq) times in all, and each
    // output sums 16 lines carrying about equal, uncorrelated energy, then is scaled by 1/4: the output's
    // energy is lateSend^2 / 16 / (1 - meanSq). Hence 16 below, so the tail delivers E itself.
    lateSendTarget = lateGain * std::sqrt(reverbEnergy / (kHadamardScale * kHadamardScale) *
                                          std::max(0.0001f, 1.0f - meanSquareMidGain));
    preDelayTarget = onsetSamples + direct - (float)fdnLength[0];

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

void Tail::resizeLines() noexcept
{
    // The lines keep what they hold: cleared, each would start again from silence and its first sample
    // arriving after a line's length would be a broadband step under sound (measured on pink noise with
    // size automated). Faded out, the jump of the read positions is not heard.
    std::copy(std::begin(fdnLengthTarget), std::end(fdnLengthTarget), fdnLength);
}

namespace
{
// The butterflies of the Hadamard transform that stay inside eight lanes: each lane takes its partner's
// value plus or minus its own, the sign a multiplication by one, which rounds nothing.
inline QX_ALWAYS_INLINE Lanes butterflies(Lanes v) noexcept
{
    const Lanes s4 { 1, 1, 1, 1, -1, -1, -1, -1 }, s2 { 1, 1, -1, -1, 1, 1, -1, -1 }, s1 { 1, -1, 1, -1, 1, -1, 1, -1 };
    v = __builtin_shufflevector(v, v, 4, 5, 6, 7, 0, 1, 2, 3) + v * s4;
    v = __builtin_shufflevector(v, v, 2, 3, 0, 1, 6, 7, 4, 5) + v * s2;
    return __builtin_shufflevector(v, v, 1, 0, 3, 2, 5, 4, 7, 6) + v * s1;
}

// Lane sums of a and b: the first comes back in lane 0, the second in lane 4.
inline QX_ALWAYS_INLINE Lanes sumsOf(Lanes a, Lanes b) noexcept
{
    a += __builtin_shufflevector(a, a, 4, 5, 6, 7, 0, 1, 2, 3);
    b += __builtin_shufflevector(b, b, 4, 5, 6, 7, 0, 1, 2, 3);
    Lanes t = __builtin_shufflevector(a, b, 0, 1, 2, 3, 12, 13, 14, 15);
    t += __builtin_shufflevector(t, t, 2, 3, 0, 1, 6, 7, 4, 5);
    return t + __builtin_shufflevector(t, t, 1, 0, 3, 2, 5, 4, 7, 6);
}

// Reads eight line samples at their interleaved indices. (An AVX2 gather instruction measured a few per cent
// faster, but Clang refuses to pass eight-lane values to it from a body also compiled without AVX.)
inline QX_ALWAYS_INLINE Lanes gather(const float* base, LaneIndex index) noexcept
{
    Lanes v;
    for (int l = 0; l < 8; ++l)
        v[l] = base[index[l]];
    return v;
}
} // namespace

void Tail::render(Form form, const InputHistory& history, int32_t writePos, int blockStart, int n, int blockSize,
                  double fs, float* ch1, float* ch2) noexcept
{
    alignas(32) float u[kMaxRun + 8];
    diffusedInput(history, writePos, blockStart, n, blockSize, u);
#if QX_WIDE
    if (form != Form::portable) // the network has no AVX-512 form of its own
    {
        modulatedNetworkWide(u, blockStart, n, blockSize, fs, ch1, ch2);
        return;
    }
#endif
    modulatedNetwork(u, blockStart, n, blockSize, fs, ch1, ch2);
}

void Tail::diffusedInput(const InputHistory& history, int32_t writePos, int blockStart, int n, int blockSize,
                         float* u) noexcept
{
    history.readRun(writePos, preDelay, (preDelayTarget - preDelay) * (1.0f / (float)blockSize), runClock(blockStart),
                    n, u);
    for (int k = 0; k < 4; ++k)
        diffuse(k, u, n);
    diffuserWrite = (diffuserWrite + n) & diffuserMask;
}

// The network with the lines' shared offset for its run: compiled for the baseline, and again for AVX2 and FMA,
// which the driver chooses only where the processor has both.
inline QX_ALWAYS_INLINE void Tail::modulatedNetwork(const float* u, int blockStart, int n, int blockSize, double fs,
                                                    float* ch1, float* ch2) noexcept
{
    alignas(32) float eta[kMaxRun];
    int32_t whole[kMaxRun];
    modulation(n, eta, whole);
    network(u, eta, whole, blockStart, n, blockSize, fs, ch1, ch2);
}

#if QX_WIDE
QX_WIDE_TARGET void Tail::modulatedNetworkWide(const float* u, int blockStart, int n, int blockSize, double fs,
                                               float* ch1, float* ch2) noexcept
{
    modulatedNetwork(u, blockStart, n, blockSize, fs, ch1, ch2);
}
#endif

inline QX_ALWAYS_INLINE void Tail::modulation(int n, float* eta, int32_t* whole) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        // Every delay is its length plus the offset o = m + f, m whole and f in [0.5, 1.5): the all-pass
        // coefficient then stays within -0.2 .. 1/3, far from its unstable end, and its low-frequency
        // delay is exactly f.
        const float o = modDepth * (float)(4.0 * std::abs(modPhase - 0.5) - 1.0);
        modPhase += modRate;
        if (modPhase >= 1.0)
            modPhase -= 1.0;
        const float m = std::floor(o - 0.5f), frac = o - m;
        eta[i] = (1.0f - frac) / (1.0f + frac);
        whole[i] = (int32_t)m;
    }
}

// The modulation's phase after n samples without any work (the idle path).
void Tail::skip(int n) noexcept
{
    modPhase += (double)n * modRate;
    modPhase -= std::floor(modPhase);
}

inline QX_ALWAYS_INLINE void Tail::network(const float* u, const float* eta, const int32_t* whole, int blockStart,
                                           int n, int blockSize, double fs, float* ch1, float* ch2) noexcept
{
    // Sample by sample, lines 0-7 in one value and 8-15 in the other. The damping gains are taken apart as
    // lo (g0 - g1) + hi (g1 - g2) + d g2, and the feedback's scale is folded into them.
    const float first = runClock(blockStart);
    const float sendStep = (lateSendTarget - lateSend) * (1.0f / (float)blockSize);
    const float fadeStep = (float)(1.0 / (0.01 * fs));
    const float cLow = damping.corner[0], cHigh = damping.corner[1];
    Lanes lo[2], hi[2], ap[2], previous[2], kLo[2], kHi[2], kD[2];
    LaneIndex length[2], lane[2];
    for (int h = 0; h < 2; ++h)
    {
        lo[h] = load8(fdnBandState[0] + 8 * h);
        hi[h] = load8(fdnBandState[1] + 8 * h);
        ap[h] = load8(interpState + 8 * h);
        previous[h] = load8(interpPrevious + 8 * h);
        const Lanes g0 = load8(fdnGain[0] + 8 * h), g1 = load8(fdnGain[1] + 8 * h), g2 = load8(fdnGain[2] + 8 * h);
        kLo[h] = (g0 - g1) * kHadamardScale;
        kHi[h] = (g1 - g2) * kHadamardScale;
        kD[h] = g2 * kHadamardScale;
        std::memcpy(&length[h], fdnLength + 8 * h, sizeof(LaneIndex));
        for (int l = 0; l < 8; ++l)
            lane[h][l] = 8 * h + l;
    }
    // Where each line's sample its length behind position p sits in the interleaved store.
    auto indexOf = [&](int h, int32_t p) { return (((LaneIndex {} + p) - length[h]) & fdnMask) * kLines + lane[h]; };
    // Sign patterns over the lines, the same for both halves: outputs by bits 0 and 1 of the line's number,
    // the input by bit 2.
    const Lanes out1Sign { 1, -1, 1, -1, 1, -1, 1, -1 }, out2Sign { 1, 1, -1, -1, 1, 1, -1, -1 };
    const Lanes inSign { 1, 1, 1, 1, -1, -1, -1, -1 };
    float* lines = fdnLine.data();

    for (int i = 0; i < n; ++i)
    {
        // While the offset's whole part holds, the sample one further back is the one read a sample ago.
        if (whole[i] != modWhole)
        {
            modWhole = whole[i];
            for (int h = 0; h < 2; ++h)
                previous[h] = gather(lines, indexOf(h, fdnWrite - modWhole - 1));
        }

        const Lanes coefficient = splat(eta[i]);
        Lanes d[2], f[2];
        for (int h = 0; h < 2; ++h)
        {
            const Lanes x = gather(lines, indexOf(h, fdnWrite - modWhole));
            d[h] = coefficient * (x - ap[h]) + previous[h];
            previous[h] = x;
            ap[h] = d[h];
            lo[h] = onePole(lo[h], d[h], cLow);
            hi[h] = onePole(hi[h], d[h], cHigh);
            f[h] = kLo[h] * lo[h] + kHi[h] * hi[h] + kD[h] * d[h];
        }
        const Lanes sums = sumsOf(out1Sign * (d[0] + d[1]), out2Sign * (d[0] + d[1]));

        const Lanes in = splat(u[i] * kHadamardScale);
        float* w = lines + (size_t)fdnWrite * kLines;
        store8(w, butterflies(f[0] + f[1]) + inSign * in);
        store8(w + 8, butterflies(f[0] - f[1]) + inSign * in);
        fdnWrite = (fdnWrite + 1) & fdnMask;

        // The size's cross-fade re-sizes the lines at its low point, here, mid-run: they are read at their new
        // lengths from the next sample, their filters carrying on; the decay gains, worked out from the
        // lengths in use, follow at the next block's control phase.
        if (tailFadeState != 0 && advanceFade(fadeStep))
            for (int h = 0; h < 2; ++h)
                std::memcpy(&length[h], fdnLength + 8 * h, sizeof(LaneIndex));

        const float gain = glideAt(lateSend, sendStep, first, i) * kHadamardScale * tailFade;
        const float t1 = sums[0] * gain, t2 = sums[4] * gain;
        ch1[i] += tailMatrix[0] * t1 + tailMatrix[1] * t2;
        ch2[i] += tailMatrix[2] * t1 + tailMatrix[3] * t2;
    }
    for (int h = 0; h < 2; ++h)
    {
        store8(fdnBandState[0] + 8 * h, lo[h]);
        store8(fdnBandState[1] + 8 * h, hi[h]);
        store8(interpState + 8 * h, ap[h]);
        store8(interpPrevious + 8 * h, previous[h]);
    }
}

void Tail::diffuse(int k, float* x, int n) noexcept
{
    // An all-pass of length L reads only what was written at least L samples ago, so runs of up to L
    // samples (split where the ring wraps) have no dependency inside them. With L at most half the ring
    // (structure() keeps it so) a run's reads and writes never share a sample, as __restrict promises.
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
            resizeLines();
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
