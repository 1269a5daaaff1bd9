#pragma once
// How much a late tail rings: the fine spectrum of a stretch of the response with its decay undone, and
// the peak-to-median of that spectrum in 1/12-octave bands (about 8 dB for noise, far more for a few
// standing tones).
#include <vector>

namespace ringing
{
struct FineSpectrum
{
    double binHz = 0;            // spacing of the bins
    double t60 = 0;              // the decay time that was undone (0: none measured, nothing undone)
    std::vector<double> powerDb; // bins 0 .. fs/2
};

// The stretch [t0, t1) seconds of the response, decay-compensated with the T30 of its 300 Hz - 5 kHz band,
// under one Hann window.
FineSpectrum lateSpectrum(const float* x, int n, double fs, double t0, double t1);

// Median over the 1/12-octave bands from 200 Hz to 8 kHz (those with at least 8 bins) of each band's
// largest bin over its median bin, in dB; 0 when no band qualifies.
double peakToMedianDb(const FineSpectrum& spectrum);
double peakToMedianDb(const float* x, int n, double fs, double t0, double t1);
} // namespace ringing
