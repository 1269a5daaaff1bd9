/*
 * Filters impulse responses into bands and measures how fast they die away. The band filters run
 * cascaded high-pass and low-pass sections in double precision and return floats. A decay time
 * comes from the backward energy curve, through which a straight line is fitted between two
 * levels. The functions share no state, so a caller filters first and measures the result.
 */
#include "tools/analysis/Decay.h"

#include <algorithm>
#include <cmath>

namespace decay
{
namespace
{
constexpr double kPi = 3.14159265358979323846;

// Filters in place from a zero state. The coefficients are b0, b1, b2, a1, a2, already divided by
// a0.
void runBiquad(std::vector<double>& x, const double c[5])
{
    double z1 = 0, z2 = 0;
    for (auto& v : x)
    {
        const double y = c[0] * v + z1;
        z1 = c[1] * v - c[3] * y + z2;
        z2 = c[2] * v - c[4] * y;
        v = y;
    }
}
} // namespace

std::vector<float> bandPass(const float* x, int n, double lowEdge, double highEdge, double fs, int order)
{
    // Pole quality factors of the Butterworth sections for orders 2, 4 and 6.
    static const std::vector<double> qs[3] = { { 0.7071068 },
                                               { 0.5411961, 1.3065630 },
                                               { 0.5176381, 0.7071068, 1.9318517 } };
    std::vector<double> v(x, x + n);
    // Keeps the tangent below its pole at half the sample rate.
    highEdge = std::min(highEdge, 0.45 * fs);
    // Order 4 gives index 1 and so two sections per edge.
    for (double q : qs[std::clamp(order / 2 - 1, 0, 2)])
    {
        const double K = std::tan(kPi * lowEdge / fs), k = 1 / (1 + K / q + K * K);
        const double hp[5] = { k, -2 * k, k, 2 * (K * K - 1) * k, (1 - K / q + K * K) * k };
        runBiquad(v, hp);
        const double L = std::tan(kPi * highEdge / fs), m = 1 / (1 + L / q + L * L);
        const double lp[5] = { L * L * m, 2 * L * L * m, L * L * m, 2 * (L * L - 1) * m, (1 - L / q + L * L) * m };
        runBiquad(v, lp);
    }
    return std::vector<float>(v.begin(), v.end());
}

std::vector<float> octaveBand(const float* x, int n, double centre, double fs)
{
    return bandPass(x, n, centre / std::sqrt(2.0), centre * std::sqrt(2.0), fs, 4);
}

std::vector<float> schroederDb(const std::vector<float>& x)
{
    std::vector<double> energy(x.size());
    double acc = 0;
    // Summing from the end makes energy[i] what is still to come, and acc ends as the total.
    for (size_t i = x.size(); i-- > 0;)
    {
        acc += (double)x[i] * x[i];
        energy[i] = acc;
    }
    std::vector<float> db(x.size(), -300.0f);
    if (acc > 0)
        for (size_t i = 0; i < x.size(); ++i)
            db[i] = energy[i] > 0 ? (float)(10 * std::log10(energy[i] / acc)) : -300.0f;
    return db;
}

namespace
{
double decayTime(const std::vector<float>& x, double fs, double lowestDb)
{
    const auto curve = schroederDb(x);
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    int count = 0;
    for (size_t i = 0; i < curve.size(); ++i)
    {
        const double level = curve[i];
        if (level > -5)
            continue;
        // The curve cannot rise again, so nothing later belongs to the fit.
        if (level < lowestDb)
            break;
        const double t = (double)i / fs;
        sx += t;
        sy += level;
        sxx += t * t;
        sxy += t * level;
        ++count;
    }
    // Silence lies at -300 dB throughout, collects no points and yields 0.
    if (count < 4)
        return 0;
    // Least-squares slope in dB per second: -30 gives 2 s.
    const double slope = (count * sxy - sx * sy) / (count * sxx - sx * sx);
    return slope < 0 ? -60.0 / slope : 0;
}
} // namespace

double t20(const std::vector<float>& x, double fs) { return decayTime(x, fs, -25); }
double t30(const std::vector<float>& x, double fs) { return decayTime(x, fs, -35); }
} // namespace decay
