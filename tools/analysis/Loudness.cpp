/*
 * Measures how loud a whole recording sounds as one figure in LUFS. Each channel is copied and
 * passed through two filters, then its mean square is added to a list of overlapping blocks. Two
 * gating passes over that list follow, the second with a threshold taken from the first. Nothing
 * is kept between calls.
 */
#include "tools/analysis/Loudness.h"

#include <cmath>
#include <limits>
#include <vector>

namespace loudness
{
namespace
{
constexpr double kPi = 3.14159265358979323846;

struct Biquad
{
    double b0, b1, b2, a1, a2;
    // The state starts at zero on each call, so one channel cannot leak into the next.
    void run(std::vector<double>& x) const
    {
        double z1 = 0, z2 = 0;
        for (auto& v : x)
        {
            const double y = b0 * v + z1;
            z1 = b1 * v - a1 * y + z2;
            z2 = b2 * v - a2 * y;
            v = y;
        }
    }
};

// The two K-weighting stages, designed for any rate from the analogue prototypes the recommendation's
// 48 kHz coefficients come from.
Biquad shelf(double fs)
{
    const double gainDb = 3.999843853973347, q = 0.7071752369554196, fc = 1681.974450955533;
    const double K = std::tan(kPi * fc / fs), Vh = std::pow(10.0, gainDb / 20.0), Vb = std::pow(Vh, 0.4996667741545416);
    const double a0 = 1.0 + K / q + K * K;
    return { (Vh + Vb * K / q + K * K) / a0, 2.0 * (K * K - Vh) / a0, (Vh - Vb * K / q + K * K) / a0,
             2.0 * (K * K - 1.0) / a0, (1.0 - K / q + K * K) / a0 };
}

Biquad highPass(double fs)
{
    const double q = 0.5003270373238773, fc = 38.13547087602444;
    const double K = std::tan(kPi * fc / fs), a0 = 1.0 + K / q + K * K;
    // The numerator stays 1, -2, 1 without division by a0, as in the published 48 kHz
    // coefficients.
    return { 1.0, -2.0, 1.0, 2.0 * (K * K - 1.0) / a0, (1.0 - K / q + K * K) / a0 };
}

double lufs(double meanSquare) { return -0.691 + 10.0 * std::log10(meanSquare); }
} // namespace

double integratedLufs(const float* const* channels, int numChannels, int n, double fs)
{
    const int block = (int)std::lround(0.4 * fs), step = (int)std::lround(0.1 * fs);
    const double silence = -std::numeric_limits<double>::infinity();
    if (n < block || numChannels < 1)
        return silence;

    // Only whole blocks count: 1 s at 48 kHz gives (48000 - 19200) / 4800 + 1 = 7.
    std::vector<double> blockPower((size_t)((n - block) / step + 1), 0.0);
    for (int c = 0; c < numChannels; ++c)
    {
        std::vector<double> x(channels[c], channels[c] + n);
        shelf(fs).run(x);
        highPass(fs).run(x);
        for (size_t j = 0; j < blockPower.size(); ++j)
        {
            double sum = 0;
            for (int i = 0; i < block; ++i)
            {
                const double v = x[j * (size_t)step + (size_t)i];
                sum += v * v;
            }
            blockPower[j] += sum / block;
        }
    }

    // Averages power, not decibels. The test for p > 0 keeps zero out of the logarithm, and 0 is
    // returned when no block passes.
    auto gatedMean = [&](double thresholdLufs) {
        double sum = 0;
        int count = 0;
        for (double p : blockPower)
            if (p > 0 && lufs(p) > thresholdLufs)
            {
                sum += p;
                ++count;
            }
        return count > 0 ? sum / count : 0.0;
    };
    const double absolute = gatedMean(-70.0);
    if (absolute <= 0)
        return silence;
    // A first mean of -20 LUFS puts this gate at -30.
    const double relative = gatedMean(lufs(absolute) - 10.0);
    return relative > 0 ? lufs(relative) : silence;
}
} // namespace loudness
