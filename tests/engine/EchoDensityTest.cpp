// How soon a response turns diffuse: the echo density measure on responses whose answer is known.
#include "tools/analysis/EchoDensity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
constexpr double kFs = 48000.0;
} // namespace

TEST(EchoDensity, TellsNoiseFromSparseEchoes)
{
    // A direct sound, 30 ms of lone echoes every 4 ms, then decaying Gaussian noise: eta is near 0 over the
    // echoes and near 1 over the noise, and the mixing time falls where the noise has filled a 10 ms stretch.
    const int n = (int)(0.3 * kFs);
    std::vector<float> h((size_t)n, 0.0f);
    std::mt19937 random(5);
    std::normal_distribution<float> gauss;
    const int noiseFrom = (int)(0.1 * kFs) + (int)(0.03 * kFs);
    h[(size_t)(0.1 * kFs)] = 1.0f;
    for (int k = 1; k < 8; ++k)
        h[(size_t)(0.1 * kFs) + (size_t)(k * 0.004 * kFs)] = 0.5f;
    for (int i = noiseFrom; i < n; ++i)
        h[(size_t)i] = 0.1f * gauss(random) * std::exp(-(float)(i - noiseFrom) / (float)kFs * 6.9f);

    const auto d = echo::normalisedDensity(h.data(), n, kFs);
    EXPECT_NEAR(d.start, 0.1, 1.0 / kFs);
    EXPECT_LT(d.eta[(size_t)(0.005 * kFs)], 0.2f); // window centred 15 ms after the arrival: echoes only
    double noiseMean = 0;
    const int from = (int)(0.06 * kFs), to = (int)(0.15 * kFs);
    for (int i = from; i < to; ++i)
        noiseMean += d.eta[(size_t)i];
    EXPECT_NEAR(noiseMean / (to - from), 1.0, 0.05);
    // The noise starts 30 ms after the arrival; a window centred there still holds the last echoes, and a 10 ms
    // stretch's mean reaches 0.9 only once most of its windows are clear of them (measured 33.5 ms).
    const double t = echo::mixingTime(d, kFs);
    EXPECT_GT(t, 0.031);
    EXPECT_LT(t, 0.04);

    // Echoes alone never turn diffuse.
    std::vector<float> sparse((size_t)n, 0.0f);
    for (int i = 0; i < n; i += 200)
        sparse[(size_t)i] = 1.0f;
    EXPECT_LT(echo::mixingTime(sparse.data(), n, kFs), 0.0);
}

// The reference the rooms are held to: the perceptual mixing time of real rooms by volume, in seconds.
TEST(EchoDensity, RealRoomsTurnDiffuseLaterAsTheyGrow)
{
    const std::pair<double, double> rooms[] = { { 26, 0.0504 }, { 540, 0.0564 }, { 2240, 0.0763 }, { 5513, 0.1146 } };
    for (const auto& [volume, seconds] : rooms)
        EXPECT_NEAR(echo::perceptualMixingTime(volume), seconds, 0.0001) << volume << " m3";
}
