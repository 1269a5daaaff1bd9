#include "engine/Damping.h"
#include "engine/Run.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>

namespace
{
constexpr double kTwoPi = 6.283185307179586;
constexpr double kCentres[3] = { 125.0, 1000.0, 8000.0 };
constexpr double kBandCorners[2] = { 250.0, 4000.0 };

// The power an octave filter with fourth-order edges passes at f.
double octaveWeight(double centre, double f)
{
    const double lo = centre / std::sqrt(2.0), hi = centre * std::sqrt(2.0);
    return 1.0 / (1.0 + std::pow(lo / f, 8)) / (1.0 + std::pow(f / hi, 8));
}

// The three branches at f: low-passed at the lower corner, between the corners, above the upper one.
std::array<std::complex<double>, 3> branches(double f, double fs, double a, double b)
{
    const std::complex<double> z = std::polar(1.0, -kTwoPi * f / fs);
    const std::complex<double> low = (1.0 - a) / (1.0 - a * z), belowHigh = (1.0 - b) / (1.0 - b * z);
    return { low, belowHigh - low, 1.0 - belowHigh };
}

bool invert(const double m[3][3], double out[3][3])
{
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    if (!(std::abs(det) > 1e-9))
        return false;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
        {
            // Cofactor of (c, r) over the determinant: the adjugate's entry.
            const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
            out[r][c] = (m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1]) / det;
        }
    return true;
}
} // namespace

void bandCoefficients(double fs, float coef[2]) noexcept
{
    for (int k = 0; k < 2; ++k)
        coef[k] = (float)onePoleCoefficient(kBandCorners[k], fs);
}

void DampingDesign::prepare(double fs) noexcept
{
    // A branch's part of the filter at f is the real part of its response: for gains near each other the filter's
    // magnitude is the sum of the gains so weighted, and the three parts add up to one at every frequency.
    // Modes lie evenly in frequency, so each octave's row is the mean over hertz under the octave filter.
    bandCoefficients(fs, corner);
    const double a = 1.0 - corner[0], b = 1.0 - corner[1];
    double mix[3][3] {};
    constexpr int kSteps = 4096;
    for (int band = 0; band < 3; ++band)
    {
        for (auto& branch : atCentre[band])
            branch[0] = branch[1] = 0.0;
        if (kCentres[band] > 0.4 * fs)
        {
            mix[band][band] = 1.0;
            continue;
        }
        double total = 0.0;
        for (int s = 1; s < kSteps; ++s)
        {
            const double f = 0.5 * fs * s / kSteps, w = octaveWeight(kCentres[band], f);
            const auto part = branches(f, fs, a, b);
            for (int k = 0; k < 3; ++k)
                mix[band][k] += w * part[(size_t)k].real();
            total += w;
        }
        const auto centre = branches(kCentres[band], fs, a, b);
        for (int k = 0; k < 3; ++k)
        {
            atCentre[band][k][0] = centre[(size_t)k].real();
            atCentre[band][k][1] = centre[(size_t)k].imag();
        }
        for (int k = 0; k < 3; ++k)
            mix[band][k] /= total;
    }
    if (!invert(mix, solve))
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                solve[r][c] = r == c ? 1.0 : 0.0;
}

void DampingDesign::branchGains(const float target[3], float gains[3]) const noexcept
{
    // A band between two faster ones needs a branch gain above its own; every branch keeps at least a quarter
    // of the slowest band's loss, and the filter's gain stays below that at every frequency.
    const double most = std::max({ target[0], target[1], target[2] });
    const double ceiling = 1.0 - 0.25 * (1.0 - most);
    double aim[3] = { target[0], target[1], target[2] }, g[3];
    for (int pass = 0; pass < 2; ++pass)
    {
        for (int r = 0; r < 3; ++r)
            g[r] = std::clamp(solve[r][0] * aim[0] + solve[r][1] * aim[1] + solve[r][2] * aim[2], 0.0, ceiling);
        for (int band = 0; band < 3; ++band)
        {
            double re = 0.0, im = 0.0;
            for (int k = 0; k < 3; ++k)
            {
                re += g[k] * atCentre[band][k][0];
                im += g[k] * atCentre[band][k][1];
            }
            aim[band] = target[band] - (std::sqrt(re * re + im * im) - std::abs(re));
        }
    }
    for (int r = 0; r < 3; ++r)
        gains[r] = (float)g[r];
}
