// The tail against a straightforward double-precision form of its network, written from the design:
// pre-delay, four all-passes, 16 lines with explicit sign tables, a Hadamard matrix built from bit counts,
// three-band damping with the branch gains the tail designed (the decay they give is measured elsewhere), the
// level factor from the room's reverberant energy, and every line read at its length plus a shared triangle
// offset through a first-order all-pass interpolator.
#include "Fixture.h"
#include "engine/Wide.h"

#include <gtest/gtest.h>

#include <bitset>
#include <cmath>
#include <random>

namespace
{
struct Reference
{
    static constexpr int kLines = 16;
    double fs;
    int length[kLines];
    int diffuserLength[4];
    double gain[3][kLines];
    double lateSend, preDelay, reverbEnergy;
    double matrix[4];
    double cLow, cHigh; // one-poles at 250 Hz and 4 kHz

    std::vector<double> input; // the mono input, whole
    std::vector<double> diffuser[4], line[kLines];
    double lo[kLines] {}, hi[kLines] {}, interp[kLines] {};
    double modDepth, modRate;

    Reference(const RoomProcessor::Geo& g, const float (&branchGain)[3][kLines], double rate, double earlyTime,
              double directDelay, int samples)
        : fs(rate), input((size_t)samples, 0.0)
    {
        const double exponents[kLines] = { 0,        0.081875, 0.133125, 0.216875, 0.254375, 0.330625,
                                           0.400625, 0.448125, 0.523125, 0.564375, 0.639375, 0.714375,
                                           0.756875, 0.833125, 0.886875, 0.961875 };
        const double tau = 4.0 * g.volume / g.area / 343.0;
        const double tMax = std::max(2 * tau, 0.023), tMin = std::max(0.6 * tau, 0.007);
        double meanSq = 0;
        for (int j = 0; j < kLines; ++j)
        {
            length[j] = std::max((int)(tMin * std::pow(tMax / tMin, exponents[j]) * fs) | 1, 3);
            for (int b = 0; b < 3; ++b)
                gain[b][j] = branchGain[b][j];
            const double midDecay = std::pow(10.0, -3.0 * length[j] / fs / g.rt60[1]);
            meanSq += midDecay * midDecay / kLines;
        }
        const double baseTimes[4] = { 0.0043, 0.0071, 0.0113, 0.0157 };
        // Sized to the room up to the Studio's 0.45, and an all-pass of 0.6 rings for 13.52 lengths: the longest
        // rings for at most a third of the shortest decay.
        const double shortest = std::min({ g.rt60[0], g.rt60[1], g.rt60[2] });
        const double f = std::min(std::clamp(tau / 0.02, 0.4, 0.45), shortest / (3 * 13.52 * 0.0157));
        for (int k = 0; k < 4; ++k)
            diffuserLength[k] = std::max((int)(f * baseTimes[k] * fs), 2);

        // The first echo three quarters into the early part, at most 15 ms after the direct sound, and never
        // before the shortest line can bring it; the diffuse field's energy from then on.
        const double onset = std::max(std::min(0.75 * earlyTime, 0.015), (length[0] - directDelay) / fs);
        const double a = g.absorption[1];
        const double roomConstant = g.area * a / (1 - a);
        reverbEnergy = std::exp(-13.82 * onset / g.rt60[1]) * (16 * M_PI / roomConstant) * (g.cardioid ? 1.0 / 3 : 1.0);
        // Each output sums 16 lines scaled by 1/4 and the lines pass 1 / (1 - meanSq) of what enters them.
        lateSend = std::sqrt(16 * reverbEnergy * std::max(0.0001, 1 - meanSq));
        modDepth = 2.8e-4 * fs;
        modRate = 0.415 / fs;
        preDelay = onset * fs + directDelay - length[0];
        const double spaced[4] = { 1, 0, 0, 1 }, xy[4] = { 0.92, 0.38, 0.38, 0.92 },
                     mono[4] = { 0.7071, 0.7071, 0.7071, 0.7071 };
        const double* m = g.micMode == 0 ? spaced : g.micMode == 1 ? xy : mono;
        std::copy(m, m + 4, matrix);
        cLow = 1 - std::exp(-2 * M_PI * 250 / fs);
        cHigh = 1 - std::exp(-2 * M_PI * 4000 / fs);
        for (auto& d : diffuser)
            d.assign((size_t)samples, 0.0);
        for (auto& l : line)
            l.assign((size_t)samples, 0.0);
    }

    static double at(const std::vector<double>& v, long i) { return i >= 0 ? v[(size_t)i] : 0.0; }

    // Sample n of both channels.
    std::pair<double, double> step(long n)
    {
        static const double s1[kLines] = { 1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1 };
        static const double s2[kLines] = { 1, 1, -1, -1, 1, 1, -1, -1, 1, 1, -1, -1, 1, 1, -1, -1 };
        static const double in[kLines] = { 1, 1, 1, 1, -1, -1, -1, -1, 1, 1, 1, 1, -1, -1, -1, -1 };

        // Linear interpolation at n - preDelay.
        const double pos = (double)n - preDelay, whole = std::floor(pos), frac = pos - whole;
        double x = at(input, (long)whole) * (1 - frac) + at(input, (long)whole + 1) * frac;
        for (int k = 0; k < 4; ++k)
        {
            const double d = at(diffuser[k], n - diffuserLength[k]);
            const double v = x + 0.6 * d;
            diffuser[k][(size_t)n] = v;
            x = d - 0.6 * v;
        }
        // Triangle offset starting at its peak; delay = length + offset = whole + frac, frac in [0.5, 1.5).
        const double phase = std::fmod(n * modRate, 1.0);
        const double offset = modDepth * (4 * std::abs(phase - 0.5) - 1);
        const double shift = std::floor(offset - 0.5), part = offset - shift, eta = (1 - part) / (1 + part);
        double y1 = 0, y2 = 0, f[kLines];
        for (int j = 0; j < kLines; ++j)
        {
            const long back = n - length[j] - (long)shift;
            interp[j] = eta * (at(line[j], back) - interp[j]) + at(line[j], back - 1);
            const double d = interp[j];
            y1 += s1[j] * d;
            y2 += s2[j] * d;
            lo[j] += (d - lo[j]) * cLow;
            hi[j] += (d - hi[j]) * cHigh;
            f[j] = gain[0][j] * lo[j] + gain[1][j] * (hi[j] - lo[j]) + gain[2][j] * (d - hi[j]);
        }
        for (int r = 0; r < kLines; ++r)
        {
            double z = 0;
            for (int k = 0; k < kLines; ++k)
                z += (std::bitset<4>((unsigned)(r & k)).count() % 2 ? -1.0 : 1.0) * f[k];
            line[r][(size_t)n] = z / 4 + in[r] * x / 4;
        }
        const double g = lateSend * 0.25;
        return { matrix[0] * y1 * g + matrix[1] * y2 * g, matrix[2] * y1 * g + matrix[3] * y2 * g };
    }
};
} // namespace

TEST(TailNetwork, MatchesTheStraightforwardFormSampleBySample)
{
    struct Case
    {
        const char* what;
        Settings settings;
        double preDelayGlide = 0.0; // samples per block, over the first eight blocks
    };
    const Case cases[] = {
        { "Studio, spaced omni pair", {} },
        { "Studio, the pre-delay growing", {}, 5.0 },
        { "Studio, the pre-delay shrinking", {}, -20.0 },
        { "Wood Room, XY pair", { { "room", 2 }, { "mics", 1 } } },
        { "Booth, mono cardioid", { { "room", 0 }, { "mics", 2 }, { "pattern", 1 } } },
        { "Warehouse Live at 135 %", { { "room", 4 }, { "surface", 2 }, { "size", 135 } } },
    };
    constexpr double fs = 48000.0, earlyTime = 0.031, directDelay = 412.5;
    const int block = 256, samples = 94 * block; // half a second in whole blocks
    // Both forms of the network: the portable one, and the AVX2 one where this processor has it.
    std::vector<Form> forms { Form::portable };
    if (wideAvailable())
        forms.push_back(Form::avx2);
    for (const Form form : forms)
        for (const auto& k : cases)
        {
            SCOPED_TRACE(testing::Message() << k.what << (form == Form::avx2 ? ", AVX2" : ", portable"));
            const auto g = geometryAt(k.settings);

            Tail tail;
            tail.prepare(fs);
            tail.structure(g, fs, true);
            tail.decayGains(g, fs);
            tail.onset(g, fs, (float)earlyTime, (float)directDelay, 0.0f, 1.0f);
            tail.jumpToTargets();

            Reference ref(g, tail.fdnGain, fs, earlyTime, directDelay, samples);
            for (int j = 0; j < 16; ++j)
                ASSERT_EQ(tail.fdnLength[j], ref.length[j]) << j;
            for (int d = 0; d < 4; ++d)
                ASSERT_EQ(tail.diffuserLength[d], ref.diffuserLength[d]) << d;
            EXPECT_NEAR(tail.reverbEnergy, ref.reverbEnergy, 1e-5 * ref.reverbEnergy);
            EXPECT_NEAR(tail.lateSend, ref.lateSend, 1e-5 * ref.lateSend);
            EXPECT_NEAR(tail.preDelay, ref.preDelay, 1e-3);
            // The engine holds the pre-delay as a float: on noise its last bits alone move the interpolated input
            // by about 1e-4 of the signal, so the reference reads at the same position.
            ref.preDelay = tail.preDelay;

            // A burst of noise, then silence while the tail decays.
            std::mt19937 rng(7);
            std::uniform_real_distribution<double> noise(-0.5, 0.5);
            for (int i = 0; i < 4800; ++i)
                ref.input[(size_t)i] = noise(rng);

            InputHistory history;
            history.prepare(fs);
            std::vector<float> out1((size_t)samples), out2((size_t)samples);
            constexpr int glidingBlocks = 8;
            const double preDelayAtStart = ref.preDelay;
            for (int start = 0; start < samples; start += block)
            {
                for (int i = 0; i < block; ++i)
                    history.write(history.inputWrite + i, (float)ref.input[(size_t)(start + i)]);
                if (start / block < glidingBlocks)
                    tail.preDelayTarget = tail.preDelay + (float)k.preDelayGlide;
                tail.render(form, history, history.inputWrite, 0, block, block, fs, &out1[(size_t)start],
                            &out2[(size_t)start]);
                tail.preDelay = tail.preDelayTarget;
                history.inputWrite = (history.inputWrite + block) & history.inputMask;
            }

            double peak = 0, worst = 0, energy1 = 0, energy2 = 0, cross = 0;
            for (int n = 0; n < samples; ++n)
            {
                // The pre-delay glides across each of the first blocks, reaching its target on the block's last sample.
                const int b = std::min(n / block, glidingBlocks);
                ref.preDelay = preDelayAtStart +
                               k.preDelayGlide * (b + (b < glidingBlocks ? (n % block + 1.0) / block : 0.0));
                const auto [r1, r2] = ref.step(n);
                peak = std::max({ peak, std::abs(r1), std::abs(r2) });
                worst = std::max({ worst, std::abs(r1 - out1[(size_t)n]), std::abs(r2 - out2[(size_t)n]) });
                energy1 += r1 * r1;
                energy2 += r2 * r2;
                cross += r1 * r2;
            }
            ASSERT_GT(peak, 0.0);
            EXPECT_LT(worst, 1e-4 * peak) << "peak " << peak;
            // The sign tables keep a spaced pair's two outputs apart; the arrangement's matrix sets how alike they are.
            const double rho = cross / std::sqrt(energy1 * energy2);
            if (g.micMode == 0)
                EXPECT_LT(std::abs(rho), 0.2);
            else if (g.micMode == 1)
                EXPECT_GT(rho, 0.6);
            else
                EXPECT_NEAR(rho, 1.0, 1e-9);
        }
}
