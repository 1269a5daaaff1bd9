#pragma once
// Decay measurements of impulse responses: octave bands, Schroeder curves and T20.
#include <vector>

namespace decay
{
// Butterworth band-pass between two edges, with slopes of the given even order (2, 4 or 6) at both;
// the upper edge stops at 0.45 fs.
std::vector<float> bandPass(const float* x, int n, double lowEdge, double highEdge, double fs, int order);
// One octave band around centre: fourth-order Butterworth slopes at both edges.
std::vector<float> octaveBand(const float* x, int n, double centre, double fs);
// Backward-integrated energy in dB relative to the total (0 dB at the start).
std::vector<float> schroederDb(const std::vector<float>& x);
// T20: the Schroeder curve's slope from -5 to -25 dB, extrapolated to 60 dB; 0 when it never gets there.
double t20(const std::vector<float>& x, double fs);
// T30: the same from -5 to -35 dB.
double t30(const std::vector<float>& x, double fs);
} // namespace decay
