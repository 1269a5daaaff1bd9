/*
 * Turns one input history into the direct sound and wall reflections of a box-shaped room, as
 * delayed and scaled reads. Once per block, control() derives a target delay and gain for each tap
 * from the geometry; render() then covers the block in runs, gliding from the current values
 * towards the targets, and jumpToTargets() closes the block. Taps are summed by their number of
 * reflections, so one filter pair per count colours them all, and part of the later ones is
 * scattered. Filter and scattering states carry over between runs, so a microphone's runs must be
 * rendered in order, once each.
 */
#include "engine/EarlyReflections.h"

#include "engine/GlidingReads.h"

#include <algorithm>
#include <cmath>

namespace
{
// Per-axis image rows: coordinate s * p + 2 n L, and the reflections it took.
struct ImageRow
{
    float s, n;
    int order;
};

// The rows cover every image along one axis that takes at most three reflections. With p = 2 and L
// = 7 they give 2, -2, 12, 16, -12, -16 and 26.
const ImageRow* imageRows()
{
    static const ImageRow rows[7] = { { 1, 0, 0 },  { -1, 0, 1 },  { -1, 1, 1 }, { 1, 1, 2 },
                                      { 1, -1, 2 }, { -1, -1, 3 }, { -1, 2, 3 } };
    return rows;
}

struct Vec3
{
    float x, y, z;
};

float length(Vec3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// The fallback keeps a microphone placed exactly on the source from dividing by zero.
Vec3 unitOr(Vec3 v, Vec3 fallback)
{
    const float len = length(v);
    return len > 0.000001f ? Vec3 { v.x / len, v.y / len, v.z / len } : fallback;
}
} // namespace

// Picks one row per axis and keeps the combinations with at most three reflections in total: 1 + 6
// + 18 + 38 = 63, which must equal kTaps. The first combination kept is row 0 on all axes, so tap
// 0 is the direct sound; control() relies on that for directDelay.
EarlyReflections::EarlyReflections()
{
    const auto* rows = imageRows();
    int k = 0;
    for (int a = 0; a < 7; ++a)
        for (int b = 0; b < 7; ++b)
        {
            const int used = rows[a].order + rows[b].order;
            if (used > 3)
                continue;
            for (int c = 0; c < 7; ++c)
            {
                if (used + rows[c].order > 3)
                    continue;
                imageIndex[k][0] = a;
                imageIndex[k][1] = b;
                imageIndex[k][2] = c;
                imageOrder[k] = used + rows[c].order;
                ++k;
            }
        }
}

// Only the scattering has memory sized by the sample rate. The tilt and split states are left as
// they are; reset() clears them.
void EarlyReflections::prepare(double fs)
{
    for (auto& m : mic)
        m.scattered.prepare(fs);
}

// Clears what has been heard, not where the taps stand: delays and gains keep their values until
// jumpToTargets().
void EarlyReflections::reset() noexcept
{
    for (auto& m : mic)
    {
        for (auto& s : m.tiltState)
            s[0] = s[1] = 0.0f;
        m.splitState = 0.0f;
        m.scattered.clear();
    }
}

float EarlyReflections::statePeak() const noexcept
{
    float peak = 0.0f;
    for (const auto& m : mic)
    {
        for (const auto& s : m.tiltState)
            peak = std::max({ peak, std::abs(s[0]), std::abs(s[1]) });
        // The scattering's lines can still hold sound after the one-poles have died away, so they
        // count too.
        peak = std::max({ peak, std::abs(m.splitState), m.scattered.statePeak() });
    }
    return peak;
}

void EarlyReflections::control(const RoomGeometry& g, double fs, bool aligned, float earlyGain) noexcept
{
    splitCoef = Scattering::splitCoefficient(meanFreeTime(g), fs);
    // Absorption is a share of energy, so its square root gives the amplitude kept per reflection.
    // The mid band's factor goes into the tap gains and the tilts hold only the other bands' ratio
    // to it; absorption[1] must stay below 1, as r divides. With absorptions 0.2, 0.25 and 0.35, r
    // is 0.866, and two reflections give a low tilt of 0.8 / 0.75 = 1.067 and a high tilt of
    // 0.867.
    const float r = std::sqrt(1.0f - g.absorption[1]);
    const float lowRatio = std::sqrt(1.0f - g.absorption[0]) / r;
    const float highRatio = std::sqrt(1.0f - g.absorption[2]) / r;
    for (int k = 0; k < 4; ++k)
    {
        lowTilt[k] = std::pow(lowRatio, (float)k);
        highTilt[k] = std::pow(highRatio, (float)k);
    }

    const Vec3 pos[2] = { { g.mic1X, g.mic1Y, g.micZ }, { g.mic2X, g.mic2Y, g.micZ } };
    Vec3 aim[2];
    for (int m = 0; m < 2; ++m)
        aim[m] = unitOr({ g.srcX - pos[m].x, g.srcY - pos[m].y, g.srcZ - pos[m].z }, { 1, 0, 0 });

    if (g.micMode == 1)
    {
        // Coincident pair at microphone 1, capsules 45 degrees either side of the source.
        const Vec3 a = aim[0];
        const float h = std::sqrt(a.x * a.x + a.y * a.y);
        // The horizontal unit vector at right angles to the aim; adding or subtracting it turns
        // the aim by 45 degrees. With the source straight above or below there is no such
        // direction, and both capsules keep practically the same aim.
        const Vec3 p = h > 0.0001f ? Vec3 { a.y / h, -a.x / h, 0 } : Vec3 { a.y, -a.x, 0 };
        aim[0] = unitOr({ a.x + p.x, a.y + p.y, a.z + p.z }, { 1, 0, 0 });
        aim[1] = unitOr({ a.x - p.x, a.y - p.y, a.z - p.z }, { 1, 0, 0 });
    }

    float coord[3][7];
    const float p[3] = { g.srcX, g.srcY, g.srcZ };
    const float L[3] = { g.width, g.depth, g.height };
    const auto* rows = imageRows();
    for (int axis = 0; axis < 3; ++axis)
        for (int row = 0; row < 7; ++row)
            coord[axis][row] = rows[row].s * p[axis] + 2.0f * rows[row].n * L[axis];

    float rPow[4] = { 1.0f, r, r * r, r * r * r };
    const auto fsF = (float)fs;
    float thirdOrderSum = 0.0f;
    int thirdOrderCount = 0;

    for (int m = 0; m < 2; ++m)
    {
        auto& mm = mic[m];
        float e = 0.0f;
        for (int k = 0; k < kTaps; ++k)
        {
            const Vec3 v { coord[0][imageIndex[k][0]] - pos[m].x, coord[1][imageIndex[k][1]] - pos[m].y,
                           coord[2][imageIndex[k][2]] - pos[m].z };
            // The floor bounds the 1 / d gain and keeps the pattern's division defined. It applies
            // to the delay as well: at 48 kHz no tap starts out nearer than about 42 samples.
            const float d = std::max(length(v), 0.3f);
            // Cardioid: 1 on the aim, 0.5 at right angles, 0 from behind.
            const float pattern = g.cardioid ? (1.0f + (v.x * aim[m].x + v.y * aim[m].y + v.z * aim[m].z) / d) * 0.5f
                                             : 1.0f;
            const float gain = rPow[imageOrder[k]] / d * pattern;
            mm.tapGainTarget[k] = gain;
            mm.tapDelayTarget[k] = d / acoustics::kSpeedOfSound * fsF;
            // Summed before earlyGain is applied below, so energy[] describes the room alone, in
            // the mid band.
            e += gain * gain;
            if (m == 0 && imageOrder[k] == 3)
            {
                thirdOrderSum += d;
                ++thirdOrderCount;
            }
        }
        energy[m] = e;
        directDelay[m] = mm.tapDelayTarget[0];
    }

    // Mean arrival of the third-order taps after the direct sound at the first microphone, in
    // seconds. It uses delays from before the alignment.
    earlyTime = thirdOrderSum / (float)thirdOrderCount / acoustics::kSpeedOfSound - directDelay[0] / fsF;

    alignShift = 0.0f;
    // Taking the smaller delay keeps the time difference between the microphones: direct delays of
    // 420 and 350 samples become 70 and 0.
    if (aligned)
        alignShift = g.numMics == 1 ? directDelay[0] : std::min(directDelay[0], directDelay[1]);

    for (auto& mm : mic)
        for (int k = 0; k < kTaps; ++k)
        {
            // A negative delay would read input not yet written. With one microphone in use the
            // shift ignores the second, whose taps can then fall below it.
            mm.tapDelayTarget[k] = std::max(0.0f, mm.tapDelayTarget[k] - alignShift);
            mm.tapGainTarget[k] *= earlyGain;
        }
}

// To be called only after all runs of the block: render() measures its glides from the values at
// the block's start. Copying the targets exactly also makes the next step exactly zero when
// control() gives the same value again, which selects the cheap steady path.
void EarlyReflections::jumpToTargets() noexcept
{
    for (auto& mm : mic)
    {
        std::copy(std::begin(mm.tapDelayTarget), std::end(mm.tapDelayTarget), mm.tapDelay);
        std::copy(std::begin(mm.tapGainTarget), std::end(mm.tapGainTarget), mm.tapGain);
    }
}

void EarlyReflections::render(Form form, int m, const InputHistory& history, int32_t writePos, int blockStart, int n,
                              int blockSize, const float bandCoef[2], float* out) noexcept
{
#if QX_WIDE
    if (form == Form::avx512)
    {
        renderWidest(m, history, writePos, blockStart, n, blockSize, bandCoef, out);
        return;
    }
    if (form == Form::avx2)
    {
        renderWide(m, history, writePos, blockStart, n, blockSize, bandCoef, out);
        return;
    }
#endif
    renderBody<0>(m, history, writePos, blockStart, n, blockSize, bandCoef, out);
}

// The same body compiled again for AVX2 and FMA, and for AVX-512; the driver chooses one only where the processor
// has what it needs.
#if QX_WIDE
QX_WIDE_TARGET void EarlyReflections::renderWide(int m, const InputHistory& history, int32_t writePos, int blockStart,
                                                 int n, int blockSize, const float bandCoef[2], float* out) noexcept
{
    renderBody<8>(m, history, writePos, blockStart, n, blockSize, bandCoef, out);
}

QX_WIDEST_TARGET void EarlyReflections::renderWidest(int m, const InputHistory& history, int32_t writePos,
                                                     int blockStart, int n, int blockSize, const float bandCoef[2],
                                                     float* out) noexcept
{
    renderBody<16>(m, history, writePos, blockStart, n, blockSize, bandCoef, out);
}
#endif

template <int kLanes>
inline QX_ALWAYS_INLINE void EarlyReflections::renderBody(int m, const InputHistory& history, int32_t writePos,
                                                          int blockStart, int n, int blockSize, const float bandCoef[2],
                                                          float* out) noexcept
{
    auto& mm = mic[m];
    alignas(64) float order[4][kMaxRun + 16]; // room for a chunk of sixteen past the run
    // The kernels add into these buffers, and the gliding ones write whole chunks: a run of 20
    // samples touches 32 with sixteen lanes. Hence the clearing past n.
    for (auto& o : order)
        std::fill(o, o + n + 16, 0.0f);

    const float inv = 1.0f / (float)blockSize;
    const float first = runClock(blockStart);
    for (int k = 0; k < kTaps; ++k)
    {
        float* __restrict acc = order[imageOrder[k]];
        const float d0 = mm.tapDelay[k], g0 = mm.tapGain[k];
        const float dStep = (mm.tapDelayTarget[k] - d0) * inv;
        const float gStep = (mm.tapGainTarget[k] - g0) * inv;
        if (isZero(dStep))
        {
            // Steady delay: one contiguous stretch of the history.
            float f = 0.0f;
            const float* __restrict src = history.steadyRun(writePos, d0, f);
            if (isZero(gStep))
            {
                // And a steady level, the usual case: two weights for the whole run.
                const float w0 = (1.0f - f) * g0, w1 = f * g0;
                // The same interpolation as below, multiplied out. A delay of 10.25 gives f =
                // 0.75, the weight of the newer sample src[i + 1].
                for (int i = 0; i < n; ++i)
                    acc[i] += src[i] * w0 + src[i + 1] * w1;
                continue;
            }
            for (int i = 0; i < n; ++i)
                acc[i] += (src[i] + (src[i + 1] - src[i]) * f) * glideAt(g0, gStep, first, i);
            continue;
        }
        // The lane kernels need a glide of less than one sample per chunk: below 1/16 a sample for
        // sixteen lanes, below 1/8 for eight. A step of 0.1 therefore passes over the first and
        // takes the second; faster glides, and all glides of the portable form, end in addGliding.
        if constexpr (kLanes == 16)
            if (std::abs(dStep) < kLaneGlideLimit<Lanes16>)
            {
                addGlidingLanes<Lanes16, LaneIndex16>(history, writePos, d0, dStep, g0, gStep, first, n, acc);
                continue;
            }
        if constexpr (kLanes >= 8)
            if (std::abs(dStep) < kLaneGlideLimit<Lanes>)
            {
                addGlidingLanes(history, writePos, d0, dStep, g0, gStep, first, n, acc);
                continue;
            }
        addGliding(history, writePos, d0, dStep, g0, gStep, first, n, acc);
    }

    // The tilt filters' states stay in registers over the run (out could alias them). Their one-poles are
    // written as state * keep + input * c, one multiply-add on each state per sample, not as onePole: the tilt
    // runs three pairs of them one after another, and the room's early sound was measured in this form.
    const float c250 = bandCoef[0], c4000 = bandCoef[1];
    const float keep250 = 1.0f - c250, keep4000 = 1.0f - c4000;
    float lo[3], hi[3];
    for (int k = 0; k < 3; ++k)
    {
        lo[k] = mm.tiltState[k][0];
        hi[k] = mm.tiltState[k][1];
    }
    // The direct sound and the first order go out as they are; of the second and third, the part above the split,
    // written over order[2], is scattered first.
    const float cSplit = splitCoef, keepSplit = 1.0f - cSplit;
    float split = mm.splitState;
    for (int i = 0; i < n; ++i)
    {
        float below[4], above[4];
        for (int k = 1; k < 4; ++k)
        {
            const float a = order[k][i];
            float& l = lo[k - 1];
            float& h = hi[k - 1];
            l = l * keep250 + a * c250;
            h = h * keep4000 + a * c4000;
            const float high = a - h;
            // Low, mid and high add up to the input again, so tilts of 1 leave the sound
            // unchanged. Mid needs no factor, since the tap gains already hold it.
            const float mid = a - l - high;
            below[k] = lowTilt[k] * l;
            above[k] = mid + highTilt[k] * high;
        }
        const float later = below[2] + above[2] + below[3] + above[3];
        split = split * keepSplit + later * cSplit;
        out[i] = order[0][i] + below[1] + above[1] + split;
        // Overwriting is possible because this sample of order[2] has been read above. With a
        // split coefficient of 1, split equals later and nothing is left to scatter.
        order[2][i] = later - split;
    }
    for (int k = 0; k < 3; ++k)
    {
        mm.tiltState[k][0] = lo[k];
        mm.tiltState[k][1] = hi[k];
    }
    mm.splitState = split;
    // Works in place and moves its own ring on by n, so it has to run for each run, silent or not.
    mm.scattered.process(order[2], n);
    for (int i = 0; i < n; ++i)
        out[i] += order[2][i];
}
