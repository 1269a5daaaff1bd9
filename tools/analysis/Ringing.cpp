/*
 * Shows how strongly single frequencies stand out in the late part of an impulse response. The
 * chosen stretch is first freed of its overall decay, windowed and transformed to a power
 * spectrum. That spectrum is then cut into narrow bands, and the median over the bands of peak
 * minus median level is the result. The decay time must be known before the transform, because it
 * sets the compensation.
 */
#include "tools/analysis/Ringing.h"

#include "tools/analysis/Decay.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>

namespace ringing
{
FineSpectrum lateSpectrum(const float* x, int n, double fs, double t0, double t1)
{
    FineSpectrum s;
    s.t60 = decay::t30(decay::bandPass(x, n, 300, 5000, fs, 4), fs);

    const int first = std::clamp((int)std::lround(t0 * fs), 0, n);
    const int last = std::clamp((int)std::lround(t1 * fs), first, n);
    const int length = last - first;
    // Too short for a spectrum: just the decay time has been set.
    if (length < 16)
        return s;

    // The next power of two, as the transform needs: 1000 samples use 1024, the rest staying zero.
    int order = 4;
    while ((1 << order) < length)
        ++order;
    const int size = 1 << order;
    // Double precision for the compensation: it can reach many orders of magnitude on short decays.
    std::vector<double> re((size_t)size, 0.0), im((size_t)size, 0.0);
    for (int i = 0; i < length; ++i)
    {
        const double t = (double)(first + i) / fs;
        // A 60 dB decay is a factor of 1000 in amplitude, so the gain is 1000 at t = t60. Without
        // a measured decay the samples stay as they are.
        const double undo = s.t60 > 0 ? std::pow(10.0, 3.0 * t / s.t60) : 1.0;
        const double hann = 0.5 - 0.5 * std::cos(2.0 * juce::MathConstants<double>::pi * i / (length - 1));
        re[(size_t)i] = x[first + i] * undo * hann;
    }

    // An iterative radix-2 transform in double precision (the library's float transform would lose the
    // quiet bins next to loud ones).
    for (int i = 1, j = 0; i < size; ++i)
    {
        int bit = size >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        // Swapping only when i < j exchanges each pair once; a second swap would undo it.
        if (i < j)
            std::swap(re[(size_t)i], re[(size_t)j]);
    }
    for (int len = 2; len <= size; len <<= 1)
    {
        const double angle = -2.0 * juce::MathConstants<double>::pi / len;
        const double wr = std::cos(angle), wi = std::sin(angle);
        for (int i = 0; i < size; i += len)
        {
            double cr = 1.0, ci = 0.0;
            for (int k = 0; k < len / 2; ++k)
            {
                const size_t a = (size_t)(i + k), b = a + (size_t)len / 2;
                const double xr = re[b] * cr - im[b] * ci, xi = re[b] * ci + im[b] * cr;
                re[b] = re[a] - xr;
                im[b] = im[a] - xi;
                re[a] += xr;
                im[a] += xi;
                // Held back because the next line still needs the old cr.
                const double next = cr * wr - ci * wi;
                ci = cr * wi + ci * wr;
                cr = next;
            }
        }
    }

    s.binHz = fs / size;
    s.powerDb.resize((size_t)size / 2 + 1);
    // The tiny addend keeps an empty bin at -3000 dB instead of minus infinity.
    for (size_t k = 0; k < s.powerDb.size(); ++k)
        s.powerDb[k] = 10.0 * std::log10(re[k] * re[k] + im[k] * im[k] + 1e-300);
    return s;
}

double peakToMedianDb(const FineSpectrum& spectrum)
{
    std::vector<double> bandValues;
    for (int k = 0;; ++k)
    {
        // Bands are a semitone apart and a semitone wide, so they meet without overlapping.
        const double centre = 200.0 * std::pow(2.0, k / 12.0);
        if (centre > 8000.0 || spectrum.binHz <= 0)
            break;
        const double lo = centre * std::pow(2.0, -1.0 / 24.0), hi = centre * std::pow(2.0, 1.0 / 24.0);
        std::vector<double> bins;
        for (auto b = (size_t)std::ceil(lo / spectrum.binHz); b < spectrum.powerDb.size() && b * spectrum.binHz < hi;
             ++b)
            bins.push_back(spectrum.powerDb[b]);
        // Too few bins give no useful median. At 200 Hz a band spans about 11.6 Hz, so it counts
        // only with bins about 1.5 Hz apart or closer.
        if (bins.size() < 8)
            continue;
        const double peak = *std::max_element(bins.begin(), bins.end());
        std::nth_element(bins.begin(), bins.begin() + (long)bins.size() / 2, bins.end());
        bandValues.push_back(peak - bins[bins.size() / 2]);
    }
    if (bandValues.empty())
        return 0;
    // With the median, one ringing band alone does not decide the result.
    std::nth_element(bandValues.begin(), bandValues.begin() + (long)bandValues.size() / 2, bandValues.end());
    return bandValues[bandValues.size() / 2];
}

double peakToMedianDb(const float* x, int n, double fs, double t0, double t1)
{
    return peakToMedianDb(lateSpectrum(x, n, fs, t0, t1));
}
} // namespace ringing
