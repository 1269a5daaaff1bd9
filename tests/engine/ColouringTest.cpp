#include "Fixture.h"

#include <gtest/gtest.h>

namespace
{
// Cascade response in dB of the active filters, from their loaded coefficients.
double responseDb(Colouring& c, double f, double fs, bool cuts)
{
    double db = 0;
    auto add = [&](const Biquad& section) {
        const auto* raw = section.c; // b0 b1 b2 a1 a2, normalised
        const float six[6] = { raw[0], raw[1], raw[2], 1.0f, raw[3], raw[4] };
        db += measure::biquadDb(six, f, fs);
    };
    for (auto& s : c.micEq)
        add(s);
    if (cuts)
    {
        add(c.lowCutFilter);
        add(c.highCutFilter);
    }
    return db;
}
} // namespace

TEST(Colouring, MicrophoneTypesByMeasuredResponse)
{
    struct Point
    {
        int type;
        double hz, lowDb, highDb;
    };
    const Point points[] = {
        { 0, 1000, -0.3, 0.3 }, { 0, 40, 0.0, 1.2 },   { 0, 10, -14, -10 },    { 0, 19000, 0.5, 1.2 },
        { 1, 1000, -0.6, 0.6 }, { 1, 40, -5.5, -4.0 }, { 1, 18000, 1.2, 1.6 }, { 2, 1000, -0.6, 0.5 },
        { 2, 4500, 2.3, 3.2 },  { 2, 90, -3.8, -2.3 }, { 2, 30, -20, -15 },    { 2, 10000, -3.5, -1.5 },
        { 2, 20000, -30, -12 },
    };
    for (const auto& p : points)
    {
        Colouring c;
        c.design(p.type, 20, 20000, 48000);
        const double db = responseDb(c, p.hz, 48000, false);
        EXPECT_GE(db, p.lowDb) << "type " << p.type << " at " << p.hz;
        EXPECT_LE(db, p.highDb) << "type " << p.type << " at " << p.hz;
    }
}

TEST(Colouring, CutsAndTheirRedesignThresholds)
{
    // Designs are written in place; what a redesign changes is the coefficients' values.
    auto values = [](const Biquad& f) { return std::vector<float>(std::begin(f.c), std::end(f.c)); };
    Colouring c;
    c.design(0, 200, 5000, 48000);
    const auto lowBefore = values(c.lowCutFilter);
    const auto highBefore = values(c.highCutFilter);
    const auto micBefore = values(c.micEq[0]);

    // Corner gains of the cuts: about -3 dB at their frequencies.
    Colouring flat;
    flat.design(0, 200, 5000, 48000);
    const double atLow = responseDb(flat, 200, 48000, true) - responseDb(flat, 200, 48000, false);
    const double atHigh = responseDb(flat, 5000, 48000, true) - responseDb(flat, 5000, 48000, false);
    EXPECT_NEAR(atLow, -3.0, 0.1);
    EXPECT_NEAR(atHigh, -3.0, 0.1);

    c.design(0, 200.5f, 5004, 48000);
    EXPECT_EQ(values(c.lowCutFilter), lowBefore);
    EXPECT_EQ(values(c.highCutFilter), highBefore);
    EXPECT_EQ(values(c.micEq[0]), micBefore);
    c.design(0, 200.6f, 5006, 48000);
    EXPECT_NE(values(c.lowCutFilter), lowBefore);
    EXPECT_NE(values(c.highCutFilter), highBefore);
    EXPECT_FLOAT_EQ(c.lastHighCut, 5006);
}

TEST(Colouring, HighCutStaysBelowNyquist)
{
    Colouring at44, reference;
    at44.design(0, 30, 20000, 44100);
    reference.design(0, 30, 19845, 44100);
    const auto* a = at44.highCutFilter.c;
    const auto* b = reference.highCutFilter.c;
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(a[i], b[i]);
    EXPECT_FLOAT_EQ(at44.lastHighCut, 20000);
}

TEST(Colouring, BypassedCutKeepsItsStateForLater)
{
    // Two identical chains; one has its cuts switched off for a while, the other skips those samples in
    // its cuts by hand. Switched back on, both resume from the same cut state.
    Colouring c, twin;
    c.design(0, 300, 3000, 48000);
    twin.design(0, 300, 3000, 48000);
    juce::Random random(3);
    for (int i = 0; i < 100; ++i)
    {
        const float x = random.nextFloat();
        c.process(0, x, true, true);
        twin.process(0, x, true, true);
    }
    for (int i = 0; i < 50; ++i)
    {
        c.process(0, 0.25f, false, false);
        float y = 0.25f;
        for (int k = 0; k < 3; ++k)
            y = twin.micEq[k].run(y, twin.micState[0][k]);
    }
    for (int i = 0; i < 20; ++i)
        EXPECT_FLOAT_EQ(c.process(0, 0.5f, true, true), twin.process(0, 0.5f, true, true));

    // And the switch does act: with the cuts on, the same input comes out differently.
    Colouring on, off;
    on.design(0, 300, 3000, 48000);
    off.design(0, 300, 3000, 48000);
    float diff = 0;
    for (int i = 0; i < 100; ++i)
        diff = std::max(diff, std::abs(on.process(0, 0.5f, true, true) - off.process(0, 0.5f, false, false)));
    EXPECT_GT(diff, 0.1f);
}

// The engine runs the chain a run at a time; it must give what the per-sample chain gives, cuts switching
// between runs, and leave the state where the per-sample chain leaves it.
TEST(Colouring, RunsMatchTheChainSampleBySample)
{
    Colouring runs, samples;
    runs.design(2, 250, 6000, 48000);
    samples.design(2, 250, 6000, 48000);
    juce::Random random(11);
    int start = 0;
    for (const int n : { 37, 256, 1, 90, 200 })
    {
        const bool cutsOn = (start / 37) % 2 == 0;
        std::vector<float> a((size_t)n), b((size_t)n);
        for (int i = 0; i < n; ++i)
        {
            a[(size_t)i] = random.nextFloat() - 0.5f;
            b[(size_t)i] = random.nextFloat() - 0.5f;
        }
        const auto a0 = a, b0 = b;
        runs.processRun(a.data(), b.data(), n, cutsOn, !cutsOn);
        for (int i = 0; i < n; ++i)
        {
            ASSERT_FLOAT_EQ(a[(size_t)i], samples.process(0, a0[(size_t)i], cutsOn, !cutsOn)) << start + i;
            ASSERT_FLOAT_EQ(b[(size_t)i], samples.process(1, b0[(size_t)i], cutsOn, !cutsOn)) << start + i;
        }
        start += n;
    }
}
