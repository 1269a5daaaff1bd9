#include "engine/Colouring.h"

#include <algorithm>
#include <cmath>

namespace biquad
{
namespace
{
constexpr double kPi = 3.14159265358979323846;

Six six(double b0, double b1, double b2, double a0, double a1, double a2)
{
    return { (float)b0, (float)b1, (float)b2, (float)a0, (float)a1, (float)a2 };
}

// A design frequency at or above Nyquist turns the bilinear designs unstable; at low rates every section
// stops just below it, as close to its intended response as the rate allows.
double belowNyquist(double f, double fs) { return std::min(f, 0.45 * fs); }

struct Shelf
{
    double A, k, beta;
    Shelf(double f, double fs, double q, double gainSquared)
        : A(std::sqrt(gainSquared)), k(std::cos(2 * kPi * belowNyquist(f, fs) / fs)),
          beta(std::sqrt(A) * std::sin(2 * kPi * belowNyquist(f, fs) / fs) / q)
    {
    }
};
} // namespace

Six highPass(double f, double fs, double twoCos)
{
    const double K = std::tan(kPi * belowNyquist(f, fs) / fs);
    const double n = 1.0 / (1.0 + twoCos * K + K * K);
    return six(n, -2 * n, n, 1.0, 2 * (K * K - 1) * n, (1 - twoCos * K + K * K) * n);
}

Six lowPass(double f, double fs, double twoCos)
{
    const double u = 1.0 / std::tan(kPi * belowNyquist(f, fs) / fs);
    const double n = 1.0 / (1.0 + twoCos * u + u * u);
    return six(n, 2 * n, n, 1.0, 2 * (1 - u * u) * n, (1 - twoCos * u + u * u) * n);
}

Six lowShelf(double f, double fs, double q, double gainSquared)
{
    const Shelf s(f, fs, q, gainSquared);
    const double A = s.A, k = s.k, b = s.beta;
    return six(A * ((A + 1) - (A - 1) * k + b), 2 * A * ((A - 1) - (A + 1) * k), A * ((A + 1) - (A - 1) * k - b),
               (A + 1) + (A - 1) * k + b, -2 * ((A - 1) + (A + 1) * k), (A + 1) + (A - 1) * k - b);
}

Six highShelf(double f, double fs, double q, double gainSquared)
{
    const Shelf s(f, fs, q, gainSquared);
    const double A = s.A, k = s.k, b = s.beta;
    return six(A * ((A + 1) + (A - 1) * k + b), -2 * A * ((A - 1) + (A + 1) * k), A * ((A + 1) + (A - 1) * k - b),
               (A + 1) - (A - 1) * k + b, 2 * ((A - 1) - (A + 1) * k), (A + 1) - (A - 1) * k - b);
}

Six peaking(double f, double fs, double q, double gainSquared)
{
    const double A = std::sqrt(gainSquared);
    const double w = 2 * kPi * belowNyquist(f, fs) / fs;
    const double alpha = std::sin(w) / (2 * q);
    const double k = std::cos(w);
    return six(1 + alpha * A, -2 * k, 1 - alpha * A, 1 + alpha / A, -2 * k, 1 - alpha / A);
}
} // namespace biquad

namespace
{
using Coefs = juce::dsp::IIR::Coefficients<float>;

Coefs::Ptr make(const biquad::Six& c) { return new Coefs(c[0], c[1], c[2], c[3], c[4], c[5]); }

// A new design written into the existing coefficient object: the order never changes, so the audio
// thread redesigns without allocating. Normalised by a0 exactly as the coefficient object's constructor does.
void assign(Coefs& coefs, const biquad::Six& c)
{
    auto* raw = coefs.getRawCoefficients();
    const float a0Inverse = 1.0f / c[3];
    raw[0] = c[0] * a0Inverse;
    raw[1] = c[1] * a0Inverse;
    raw[2] = c[2] * a0Inverse;
    raw[3] = c[4] * a0Inverse;
    raw[4] = c[5] * a0Inverse;
}

// The three colouring sections of each microphone type.
std::array<biquad::Six, 3> micSections(int type, double fs)
{
    const double bw = std::sqrt(2.0);
    switch (type)
    {
    case 0:
        return { biquad::highPass(20, fs, bw), biquad::lowShelf(120, fs, 0.7, 1.12),
                 biquad::highShelf(10000, fs, 0.7, 1.12) };
    case 1:
        return { biquad::highPass(40, fs, bw), biquad::lowShelf(150, fs, 0.7, 0.8),
                 biquad::highShelf(8000, fs, 0.7, 1.2) };
    default:
        return { biquad::highPass(90, fs, bw), biquad::peaking(4500, fs, 1.0, 1.41), biquad::lowPass(10000, fs, bw) };
    }
}
} // namespace

Colouring::Colouring()
{
    // Second-order pass-throughs, one object per design shared by both channels, so the filters' state is
    // sized and every later design is written in place.
    const biquad::Six unity { 1, 0, 0, 1, 0, 0 };
    for (int i = 0; i < 3; ++i)
        micEq[0][i].coefficients = micEq[1][i].coefficients = make(unity);
    lowCutFilter[0].coefficients = lowCutFilter[1].coefficients = make(unity);
    highCutFilter[0].coefficients = highCutFilter[1].coefficients = make(unity);
    reset();
}

void Colouring::reset() noexcept
{
    for (int ch = 0; ch < 2; ++ch)
    {
        for (auto& s : micEq[ch])
            s.reset();
        lowCutFilter[ch].reset();
        highCutFilter[ch].reset();
    }
    lastMicType = -1;
    lastLowCut = lastHighCut = -1.0f;
}

void Colouring::design(int micType, float lowCut, float highCut, double fs)
{
    if (micType != lastMicType)
    {
        const auto sections = micSections(micType, fs);
        for (int i = 0; i < 3; ++i)
            assign(*micEq[0][i].coefficients, sections[(size_t)i]);
        lastMicType = micType;
    }
    if (std::abs(lowCut - lastLowCut) > 0.5f)
    {
        assign(*lowCutFilter[0].coefficients, biquad::highPass(lowCut, fs, kCutTwoCos));
        lastLowCut = lowCut;
    }
    if (std::abs(highCut - lastHighCut) > 5.0f)
    {
        assign(*highCutFilter[0].coefficients, biquad::lowPass(highCut, fs, kCutTwoCos));
        lastHighCut = highCut;
    }
}
