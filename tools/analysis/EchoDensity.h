#pragma once
// How soon a response is as dense as noise: Abel and Huang's normalised echo density over a sliding
// 20 ms Hann window, and the mixing time it gives.
#include <vector>

namespace echo
{
struct Density
{
    double start = 0;       // seconds from the response's start to the direct sound's arrival
    double firstCentre = 0; // seconds after the arrival of eta[0]'s window centre (half a window)
    std::vector<float> eta; // one value per sample: 1 for Gaussian noise, near 0 for lone echoes
};

// From the direct sound's arrival (the first sample above a tenth of the peak) for at most the given seconds,
// with a window centred on every sample that has a whole window after the arrival.
Density normalisedDensity(const float* h, int n, double fs, double seconds = 1e9);

// Seconds after the arrival: the centre of the first 10 ms stretch over which eta's mean is at least 0.9;
// negative when there is none.
double mixingTime(const Density& d, double fs);
double mixingTime(const float* h, int n, double fs);

// The perceptual mixing time of a real room of the given volume in m³ (95 % of listeners), in seconds.
double perceptualMixingTime(double volume);
} // namespace echo
