#include "Fixture.h"
#include "engine/Wide.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
EarlyReflections controlledAt(Settings settings, float earlyGain = 1)
{
    bool aligned = false;
    for (const auto& [id, v] : settings)
        aligned = aligned || (std::string(id) == "align" && v > 0.5f);
    EarlyReflections e;
    e.control(geometryAt(settings), 48000.0, aligned, earlyGain);
    return e;
}

float patternOf(const EarlyReflections& e, int mic, int tap, float distance)
{
    // gain = r^order / d * P with the default surfaces' r.
    const float r = std::sqrt(1.0f - 0.25f);
    return e.mic[mic].tapGainTarget[tap] * std::max(distance, 0.3f) / std::pow(r, (float)e.imageOrder[tap]);
}
} // namespace

TEST(EarlyReflections, ImageListHas63EntriesByOrder)
{
    EarlyReflections e;
    int perOrder[4] = {};
    for (int k = 0; k < 63; ++k)
        ++perOrder[e.imageOrder[k]];
    EXPECT_EQ(perOrder[0], 1);
    EXPECT_EQ(perOrder[1], 6);
    EXPECT_EQ(perOrder[2], 18);
    EXPECT_EQ(perOrder[3], 38);
    EXPECT_EQ(e.imageIndex[0][0] + e.imageIndex[0][1] + e.imageIndex[0][2], 0);
    // X row 0, Y row 0: Z rows 0, 1, 2, 3, 4, 5, 6 in that order.
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(e.imageIndex[k][2], k);
}

TEST(EarlyReflections, DefaultDirectTap)
{
    const auto e = controlledAt({});
    const float d = std::sqrt(1.26f * 1.26f + 2.4f * 2.4f + 1.0f);
    EXPECT_NEAR(d, 2.89f, 0.005f);
    EXPECT_NEAR(e.mic[0].tapDelayTarget[0], d / 343.0f * 48000.0f, 0.01f);
    EXPECT_NEAR(e.mic[0].tapDelayTarget[0] / 48.0f, 8.4f, 0.05f);
    EXPECT_NEAR(e.mic[0].tapGainTarget[0], 0.346f, 0.001f);
    EXPECT_NEAR(controlledAt({}, 0.5f).mic[0].tapGainTarget[0], 0.173f, 0.001f);
}

TEST(EarlyReflections, CloseSourceIsHeardFromThirtyCentimetres)
{
    // Source and microphone on the same spot (mic height set to the drums' 0.8 m).
    const auto e = controlledAt({ { "sx", 0.32f }, { "sy", 0.78f }, { "height", 0.8f } });
    EXPECT_NEAR(e.mic[0].tapGainTarget[0], 1.0f / 0.3f, 1e-4f);
    EXPECT_NEAR(e.mic[0].tapDelayTarget[0], 0.3f / 343.0f * 48000.0f, 1e-3f);
}

TEST(EarlyReflections, PolarPatterns)
{
    const auto omni = controlledAt({});
    for (int k = 0; k < 63; ++k)
    {
        const float d = omni.mic[0].tapDelayTarget[k] / 48000.0f * 343.0f;
        EXPECT_NEAR(patternOf(omni, 0, k, d), 1.0f, 1e-4f) << k;
    }

    // A cardioid at the room's centre line, source straight ahead along +y: the floor image lies below
    // and ahead, and the image behind the back wall (y = 2D - y_s) lies exactly behind the microphone.
    const auto cardioid = controlledAt(
        { { "pattern", 1 }, { "sx", 0.5f }, { "m1x", 0.5f }, { "sy", 0.78f }, { "m1y", 0.3f }, { "height", 0.8f } });
    const float direct = cardioid.mic[0].tapDelayTarget[0] / 48000.0f * 343.0f;
    EXPECT_NEAR(patternOf(cardioid, 0, 0, direct), 1.0f, 1e-5f);
    int behind = -1;
    for (int k = 0; k < 63; ++k)
        if (cardioid.imageIndex[k][0] == 0 && cardioid.imageIndex[k][1] == 1 && cardioid.imageIndex[k][2] == 0)
            behind = k; // y mirrored in the near wall at y = 0, behind a microphone facing +y
    ASSERT_GE(behind, 0);
    EXPECT_NEAR(cardioid.mic[0].tapGainTarget[behind], 0.0f, 1e-6f);

    // XY pair, source straight ahead at the same height: both capsules 45 degrees off axis.
    const auto xy = controlledAt({ { "mics", 1 }, { "sx", 0.5f }, { "m1x", 0.5f }, { "height", 0.8f } });
    const float xyDirect = xy.mic[0].tapDelayTarget[0] / 48000.0f * 343.0f;
    EXPECT_NEAR(patternOf(xy, 0, 0, xyDirect), 0.854f, 0.001f);
    EXPECT_NEAR(patternOf(xy, 1, 0, xyDirect), 0.854f, 0.001f);
    EXPECT_FLOAT_EQ(xy.mic[0].tapDelayTarget[0], xy.mic[1].tapDelayTarget[0]);
}

TEST(EarlyReflections, AlignedTimingRemovesTheNearerDirectPath)
{
    const std::initializer_list<std::pair<const char*, float>> offCentre = { { "sx", 0.3f } };
    const auto natural = controlledAt(offCentre);
    auto aligned = controlledAt({ { "sx", 0.3f }, { "align", 1 } });
    const float d1 = natural.mic[0].tapDelayTarget[0], d2 = natural.mic[1].tapDelayTarget[0];
    ASSERT_LT(d1, d2);
    EXPECT_FLOAT_EQ(aligned.mic[0].tapDelayTarget[0], 0.0f);
    EXPECT_NEAR(aligned.mic[1].tapDelayTarget[0], d2 - d1, 1e-3f);
    for (int k = 1; k < 63; ++k)
        EXPECT_NEAR(aligned.mic[0].tapDelayTarget[k], natural.mic[0].tapDelayTarget[k] - d1, 2e-3f);
    EXPECT_FLOAT_EQ(aligned.alignShift, d1);
    EXPECT_FLOAT_EQ(natural.alignShift, 0.0f);
}

TEST(EarlyReflections, SurfacesSetReflectionStrength)
{
    // Booth, Dead: a third-order reflection is more than 15 dB under the direct path at equal distance.
    const auto dead = controlledAt({ { "room", 0 }, { "surface", 0 } });
    const auto live = controlledAt({ { "room", 0 }, { "surface", 2 } });
    for (int k = 0; k < 63; ++k)
        if (dead.imageOrder[k] == 3)
        {
            const float d = dead.mic[0].tapDelayTarget[k] / 48000.0f * 343.0f;
            EXPECT_LT(20 * std::log10(dead.mic[0].tapGainTarget[k] * d), -15.0f);
        }
    // Live raises every reflection and flattens the tilt.
    for (int k = 1; k < 63; ++k)
        EXPECT_GT(live.mic[0].tapGainTarget[k], dead.mic[0].tapGainTarget[k]);
    EXPECT_NEAR(live.lowTilt[3], 1.0f, 1e-6f);
    EXPECT_GT(dead.lowTilt[3], 2.0f);
}

// The block renderer against the straightforward per-sample, per-tap form in double precision.
// In rooms that scatter, at the lowest rate too, and in one that keeps its reflections exact, whose
// straightforward form has no scattering at all.
TEST(EarlyReflections, RenderMatchesTheStraightforwardForm)
{
    struct Case
    {
        const char* name;
        RoomProcessor::Geo geometry;
        double fs;
        bool scatters;
    };
    const Case cases[] = { { "Studio at 48 kHz", geometryAt({}), 48000.0, true },
                           { "Booth at 48 kHz", geometryAt({ { "room", 0 } }), 48000.0, false },
                           { "Warehouse at 8 kHz", geometryAt({ { "room", 4 } }), 8000.0, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        constexpr int kBlock = 700; // longer than one of the renderer's runs
        std::mt19937 rng(5);
        std::uniform_real_distribution<float> uni(-1, 1);

        InputHistory history;
        history.prepare(c.fs);
        EarlyReflections e;
        e.prepare(c.fs);
        e.control(c.geometry, c.fs, false, 1.0f);
        e.jumpToTargets();
        for (int k = 0; k < 63; ++k)
        {
            // Half the taps steady (some on whole samples), half gliding to new delays and gains: farther, nearer
            // (by 30 to 70 %), slowly either way (less than a sample per eight), and one by several samples per sample.
            if (k % 2 == 0)
            {
                const float d = e.mic[0].tapDelay[k];
                e.mic[0].tapDelayTarget[k] = k % 4 == 0   ? d + uni(rng) * 300.0f + 310.0f
                                             : k % 8 == 2 ? d * (0.5f + 0.2f * uni(rng))
                                                          : d + uni(rng) * 80.0f;
                e.mic[0].tapGainTarget[k] = e.mic[0].tapGain[k] * (1.0f + uni(rng));
            }
            if (k % 6 == 1)
                e.mic[0].tapDelay[k] = e.mic[0].tapDelayTarget[k] = std::floor(e.mic[0].tapDelay[k]);
        }
        e.mic[0].tapDelay[5] = e.mic[0].tapDelayTarget[5] = 0.0f; // reads the current sample
        e.mic[0].tapDelayTarget[8] = e.mic[0].tapDelay[8] + 3000.0f;

        const int32_t start = history.inputMask - 300; // the block wraps around the ring
        std::vector<double> line(20000 + kBlock + 1);
        for (size_t i = 0; i < line.size(); ++i)
            line[i] = uni(rng);
        const int base = 20000; // line[base + i] is block sample i
        for (int i = -20000; i < kBlock; ++i)
            history.write(start + i, (float)line[(size_t)(base + i)]);

        const float band[2] = { 0.032f, 0.41f };
        const auto before = e.mic[0];
        // Every form of the renderer: the portable one, and the AVX2 and AVX-512 ones where this processor has them.
        struct Named
        {
            const char* name;
            Form form;
        };
        std::vector<Named> forms { { "portable", Form::portable } };
        if (wideAvailable())
            forms.push_back({ "AVX2", Form::avx2 });
        if (widestAvailable())
            forms.push_back({ "AVX-512", Form::avx512 });
        std::vector<std::vector<float>> fast;
        for (const auto& f : forms)
        {
            auto form = e;
            fast.emplace_back(kBlock);
            // Runs as the driver makes them, and a few shorter than eight samples.
            int s = 0;
            for (const int n : { kMaxRun, 3, 250, 1, kBlock - kMaxRun - 254 })
            {
                form.render(f.form, 0, history, start + s, s, n, kBlock, band, fast.back().data() + s);
                s += n;
            }
        }

        double tilt[3][2] = {}, split = 0;
        // The scattering's all-passes, each as the history of its v.
        std::vector<double> v[3];
        int length[3];
        for (int s = 0; s < 3; ++s)
            length[s] = (int)std::lround(Scattering::kStageSeconds[s] * c.fs);
        std::vector<double> maxErr(fast.size());
        double maxRef = 0;
        for (int i = 0; i < kBlock; ++i)
        {
            double A[4] = {};
            for (int k = 0; k < 63; ++k)
            {
                const double d = before.tapDelay[k] +
                                 (i + 1.0) * (before.tapDelayTarget[k] - before.tapDelay[k]) / kBlock;
                const double g = before.tapGain[k] + (i + 1.0) * (before.tapGainTarget[k] - before.tapGain[k]) / kBlock;
                const double q = base + i - d;
                const double fl = std::floor(q), f = q - fl;
                const auto at = (size_t)fl;
                A[e.imageOrder[k]] += (line[at] + (line[at + 1] - line[at]) * f) * g;
            }
            double tilted[4] = {};
            for (int k = 1; k < 4; ++k)
            {
                tilt[k - 1][0] += (A[k] - tilt[k - 1][0]) * band[0];
                tilt[k - 1][1] += (A[k] - tilt[k - 1][1]) * band[1];
                const double low = tilt[k - 1][0], high = A[k] - tilt[k - 1][1], mid = A[k] - low - high;
                tilted[k] = e.lowTilt[k] * low + mid + e.highTilt[k] * high;
            }
            // The second and third orders above the split pass the all-passes: v = x + g v[-L], y = v[-L] - g v.
            split = c.scatters ? split + (tilted[2] + tilted[3] - split) * e.splitCoef : tilted[2] + tilted[3];
            double scattered = tilted[2] + tilted[3] - split;
            for (int s = 0; s < 3; ++s)
            {
                const auto at = (size_t)i;
                const double delayed = i >= length[s] ? v[s][at - (size_t)length[s]] : 0.0;
                v[s].push_back(scattered + Scattering::kCoefficient * delayed);
                scattered = delayed - Scattering::kCoefficient * v[s][at];
            }
            const double y = A[0] + tilted[1] + split + scattered;
            for (size_t w = 0; w < fast.size(); ++w)
                maxErr[w] = std::max(maxErr[w], std::abs(y - fast[w][(size_t)i]));
            maxRef = std::max(maxRef, std::abs(y));
        }
        EXPECT_GT(maxRef, 0.1);
        for (size_t w = 0; w < fast.size(); ++w)
            EXPECT_LT(maxErr[w], 1e-4 * maxRef) << forms[w].name << ", max error " << maxErr[w];
    }
}
