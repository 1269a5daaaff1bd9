#include "Fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <complex>
#include <iostream>
#include <string>
#include <vector>

// The tail's damping in every room, surface and size, at rates from 1 to 768 kHz, line by line: at no
// frequency does a line's filter pass more than its ceiling, a quarter of its slowest band's loss short of 1,
// so a line never rings up whatever the design's three gains.
TEST(Damping, EveryLineStaysUnderItsCeiling)
{
    constexpr double kTwoPi = 6.283185307179586;
    double worst = 0.0, closest = 1.0;
    std::string worstAt;
    for (const double fs :
         { 1000.0, 8000.0, 11025.0, 22050.0, 44100.0, 48000.0, 96000.0, 192000.0, 384000.0, 768000.0 })
    {
        Tail tail;
        tail.prepare(fs);
        float coefficient[2];
        bandCoefficients(fs, coefficient);
        const double c0 = coefficient[0], c1 = coefficient[1];
        // Each branch of the filter at a set of frequencies spread evenly in octaves and in hertz.
        std::vector<std::array<std::complex<double>, 3>> parts;
        for (int s = 0; s <= 1024; ++s)
            for (const double f : { 10.0 * std::pow(0.5 * fs / 10.0, s / 1024.0), 0.5 * fs * s / 1024.0 })
            {
                const auto z = std::polar(1.0, -kTwoPi * f / fs);
                // A one-pole low-pass of coefficient c: y = y' + (x - y') c.
                const std::complex<double> low = c0 / (1.0 - (1.0 - c0) * z), belowHigh = c1 / (1.0 - (1.0 - c1) * z);
                parts.push_back({ low, belowHigh - low, 1.0 - belowHigh });
            }
        for (int room = 0; room < 5; ++room)
            for (int surface = 0; surface < 3; ++surface)
                for (const float size : { 75.0f, 100.0f, 135.0f })
                {
                    const auto g = geometryAt(
                        { { "room", (float)room }, { "surface", (float)surface }, { "size", size } });
                    tail.structure(g, fs, true);
                    tail.decayGains(g, fs);
                    for (int j = 0; j < Tail::kLines; ++j)
                    {
                        // What one pass should leave of each band: 60 dB in the band's reverberation time.
                        double slowest = 0.0;
                        for (int b = 0; b < 3; ++b)
                            slowest = std::max(slowest, std::pow(10.0, -3.0 * tail.fdnLength[j] / fs / g.rt60[b]));
                        const double ceiling = 1.0 - 0.25 * (1.0 - slowest);
                        double most = 0.0;
                        for (const auto& p : parts)
                        {
                            std::complex<double> h;
                            for (int k = 0; k < 3; ++k)
                                h += (double)tail.fdnGain[k][j] * p[(size_t)k];
                            most = std::max(most, std::abs(h));
                        }
                        ASSERT_LE(most, ceiling) << fs << " Hz, room " << room << ", surface " << surface << ", size "
                                                 << size << ", line " << j;
                        closest = std::min(closest, ceiling - most);
                        if (most > worst)
                        {
                            worst = most;
                            worstAt = std::to_string((int)fs) + " Hz, room " + std::to_string(room) + ", line " +
                                      std::to_string(j);
                        }
                    }
                }
    }
    std::cout << "largest |H| " << worst << " (" << worstAt << "); least margin to the ceiling " << closest << "\n";
}
