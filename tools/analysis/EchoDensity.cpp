/*
 * Slides a weighted window along a response from its first strong sample and records the weight of
 * samples beyond the window's RMS, relative to Gaussian noise. The mixing time is then the first
 * stretch of that curve whose mean is high enough. A silent or too short response leaves the curve
 * empty, so the mixing time is -1.
 */
#include "tools/analysis/EchoDensity.h"

#include <algorithm>
#include <cmath>

namespace echo
{
Density normalisedDensity(const float* h, int n, double fs, double seconds)
{
    Density d;
    float peak = 0;
    for (int i = 0; i < n; ++i)
        peak = std::max(peak, std::abs(h[i]));
    int arrival = 0;
    while (arrival < n && !(std::abs(h[arrival]) > 0.1f * peak))
        ++arrival;
    d.start = arrival / fs;

    // A Hann window of 20 ms, its weights summing to one.
    const int length = std::max(3, (int)std::lround(0.02 * fs));
    std::vector<double> w((size_t)length);
    double sum = 0;
    for (int k = 0; k < length; ++k)
        sum += w[(size_t)k] = 0.5 - 0.5 * std::cos(2 * M_PI * (k + 0.5) / length);
    for (auto& v : w)
        v /= sum;
    d.firstCentre = (length / 2) / fs;

    // Gaussian noise exceeds one standard deviation about 31.7 % of the time, so dividing by this
    // share brings it to 1.
    const double gaussianShare = std::erfc(1.0 / std::sqrt(2.0));
    // The minimum is taken in double because the default 1e9 seconds times fs would overflow an
    // int. With 1000 samples left and a 960-sample window, 41 positions fit.
    const int count = (int)std::min<double>(n - arrival, seconds * fs) - length + 1;
    d.eta.reserve((size_t)std::max(0, count));
    for (int s = arrival; s < arrival + count; ++s)
    {
        double meanSquare = 0;
        for (int k = 0; k < length; ++k)
            meanSquare += w[(size_t)k] * (double)h[s + k] * h[s + k];
        const double sigma = std::sqrt(meanSquare);
        double above = 0;
        for (int k = 0; k < length; ++k)
            if (std::abs(h[s + k]) > sigma)
                above += w[(size_t)k];
        d.eta.push_back((float)(above / gaussianShare));
    }
    return d;
}

double mixingTime(const Density& d, double fs)
{
    const int stretch = std::max(1, (int)std::lround(0.01 * fs));
    if ((int)d.eta.size() < stretch)
        return -1;
    double sum = 0;
    for (int k = 0; k < stretch; ++k)
        sum += d.eta[(size_t)k];
    for (int s = 0;; ++s)
    {
        if (sum >= 0.9 * stretch)
            return d.firstCentre + (s + 0.5 * (stretch - 1)) / fs;
        // Must precede the slide, which reads eta[s + stretch].
        if (s + stretch >= (int)d.eta.size())
            return -1;
        sum += d.eta[(size_t)(s + stretch)] - d.eta[(size_t)s];
    }
}

double mixingTime(const float* h, int n, double fs) { return mixingTime(normalisedDensity(h, n, fs), fs); }

double perceptualMixingTime(double volume) { return 0.0117 * volume * 1e-3 + 0.0501; }
} // namespace echo
