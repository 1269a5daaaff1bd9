/*
 * Filters a stereo signal through five second-order sections in series: three for the tone of the
 * chosen microphone type, then a low cut and a high cut that can be switched off. The design
 * functions work in double and hand six coefficients to Biquad::assign, which divides out a0.
 * Colouring::design recomputes only what moved since it was last designed; the sample rate is not
 * among the values compared, so reset must come before design when the rate changes.
 */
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
    // Initialised in this order whatever the constructor's list says: beta reads A, so A must stay
    // declared before it.
    double A, k, beta;
    // gainSquared is the plateau's amplitude gain, since the shelf formulas reach A * A there:
    // 1.12 gives A of about 1.058 and a lift of about 1 dB, 0.8 a cut of about 1.9 dB.
    Shelf(double f, double fs, double q, double gainSquared)
        : A(std::sqrt(gainSquared)), k(std::cos(2 * kPi * belowNyquist(f, fs) / fs)),
          beta(std::sqrt(A) * std::sin(2 * kPi * belowNyquist(f, fs) / fs) / q)
    {
    }
};
} // namespace

Six highPass(double f, double fs, double twoCos)
{
    // The tangent prewarps the corner so that the bilinear transform lands it at f. The numerator
    // n, -2n, n sums to zero, which blocks a constant input.
    const double K = std::tan(kPi * belowNyquist(f, fs) / fs);
    const double n = 1.0 / (1.0 + twoCos * K + K * K);
    return six(n, -2 * n, n, 1.0, 2 * (K * K - 1) * n, (1 - twoCos * K + K * K) * n);
}

Six lowPass(double f, double fs, double twoCos)
{
    // The reciprocal of highPass's K mirrors that design: gain 1 at 0 Hz, double zero at Nyquist.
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
    // At the centre the gain is (alpha * A) / (alpha / A) = A * A, so 1.41 lifts it by about 3 dB;
    // at 0 Hz and at Nyquist it is 1.
    const double alpha = std::sin(w) / (2 * q);
    const double k = std::cos(w);
    return six(1 + alpha * A, -2 * k, 1 - alpha * A, 1 + alpha / A, -2 * k, 1 - alpha / A);
}
} // namespace biquad

// Normalised by a0, so the sections run without a division.
void Biquad::assign(const biquad::Six& d) noexcept
{
    const float a0Inverse = 1.0f / d[3];
    c[0] = d[0] * a0Inverse;
    c[1] = d[1] * a0Inverse;
    c[2] = d[2] * a0Inverse;
    c[3] = d[4] * a0Inverse;
    c[4] = d[5] * a0Inverse;
}

namespace
{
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

Colouring::Colouring() { reset(); }

void Colouring::reset() noexcept
{
    for (auto& channel : micState)
        for (auto& st : channel)
            st[0] = st[1] = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
        lowCutState[ch][0] = lowCutState[ch][1] = highCutState[ch][0] = highCutState[ch][1] = 0.0f;
    // Makes the next design call compute everything: -1 is none of the types 0 to 2, and a low cut
    // from 0 Hz or a high cut above 4 Hz lies past its threshold.
    lastMicType = -1;
    lastLowCut = lastHighCut = -1.0f;
}

void Colouring::design(int micType, float lowCut, float highCut, double fs) noexcept
{
    if (micType != lastMicType)
    {
        const auto sections = micSections(micType, fs);
        for (int i = 0; i < 3; ++i)
            micEq[i].assign(sections[(size_t)i]);
        lastMicType = micType;
    }
    // Measured from the cut last designed, not from the last call, so slow moves add up: 80, 80.3,
    // 80.6 redesigns at 80.6. The filter's state carries over.
    if (std::abs(lowCut - lastLowCut) > 0.5f)
    {
        lowCutFilter.assign(biquad::highPass(lowCut, fs, kCutTwoCos));
        lastLowCut = lowCut;
    }
    if (std::abs(highCut - lastHighCut) > 5.0f)
    {
        highCutFilter.assign(biquad::lowPass(highCut, fs, kCutTwoCos));
        lastHighCut = highCut;
    }
}

void Colouring::processRun(float* ch1, float* ch2, int n, bool lowCutOn, bool highCutOn) noexcept
{
    // Both channels in two lanes of one value, sample by sample through all sections: each section waits
    // on its own last output only, so the processor overlaps the sections. Per lane the arithmetic is
    // exactly that of process.
    typedef float Quad __attribute__((vector_size(16)));
    const Biquad* sections[5] = { &micEq[0], &micEq[1], &micEq[2], &lowCutFilter, &highCutFilter };
    // Indexed by section, then channel, each entry pointing at two state values; micState has the
    // channel first, hence the swapped indices.
    float* state[5][2] = { { micState[0][0], micState[1][0] },
                           { micState[0][1], micState[1][1] },
                           { micState[0][2], micState[1][2] },
                           { lowCutState[0], lowCutState[1] },
                           { highCutState[0], highCutState[1] } };
    Quad c[5][5], s[5][2];
    for (int k = 0; k < 5; ++k)
    {
        for (int m = 0; m < 5; ++m)
            c[k][m] = Quad {} + sections[k]->c[m];
        for (int m = 0; m < 2; ++m)
            s[k][m] = Quad { state[k][0][m], state[k][1][m], 0.0f, 0.0f };
    }
    auto run = [&](int k, Quad x) {
        const Quad y = c[k][0] * x + s[k][0];
        s[k][0] = c[k][1] * x - c[k][3] * y + s[k][1];
        s[k][1] = c[k][2] * x - c[k][4] * y;
        return y;
    };
    for (int i = 0; i < n; ++i)
    {
        Quad y = run(2, run(1, run(0, Quad { ch1[i], ch2[i], 0.0f, 0.0f })));
        // A cut that is off leaves its state untouched and resumes from it when switched on again.
        if (lowCutOn)
            y = run(3, y);
        if (highCutOn)
            y = run(4, y);
        ch1[i] = y[0];
        ch2[i] = y[1];
    }
    for (int k = 0; k < 5; ++k)
        for (int m = 0; m < 2; ++m)
        {
            state[k][0][m] = s[k][m][0];
            state[k][1][m] = s[k][m][1];
        }
}
