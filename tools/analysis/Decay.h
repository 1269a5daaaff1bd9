#pragma once
// Decay measurements of impulse responses: octave bands, Schroeder curves and T20.
#include <vector>

namespace decay
{
// One octave band around centre: fourth-order Butterworth slopes at both edges.
std::vector<float> octaveBand(const float* x, int n, double centre, double fs);
// Backward-integrated energy in dB relative to the total (0 dB at the start).
std::vector<float> schroederDb(const std::vector<float>& x);
// T20: the Schroeder curve's slope from -5 to -25 dB, extrapolated to 60 dB; 0 when it never gets there.
double t20(const std::vector<float>& x, double fs);
} // namespace decay
