/*
 * Checks the stereo width function and the crush compressor on known numbers and on signals. The
 * gain tests set the hold and envelope directly and compare with a decibel formula, while the
 * signal tests let processing in short blocks move that state. The block times come from the
 * sample rate and are passed to every process call.
 */
#include "Fixture.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Width, MonoUnchangedAndWidened)
{
    struct Case
    {
        float factor, left, right;
    };
    // The mid is 0.5 and the side 0.3; only the side is scaled, so a factor of 1.5 gives 0.5 +
    // 0.45 and 0.5 - 0.45.
    const Case cases[] = { { 0.0f, 0.5f, 0.5f }, { 1.0f, 0.8f, 0.2f }, { 1.5f, 0.95f, 0.05f } };
    for (const auto& c : cases)
    {
        float l = 0.8f, r = 0.2f;
        applyWidth(l, r, c.factor);
        EXPECT_NEAR(l, c.left, 1e-6f) << c.factor;
        EXPECT_NEAR(r, c.right, 1e-6f) << c.factor;
    }
}

TEST(Crush, GainMatchesTheDecibelFormEverywhere)
{
    // The one-power gain against GR = 0.9 (e - T) with e, T from two logarithms and their -100 dB floors.
    Crush c;
    // The holds lie on both sides of the 0.000001 gate, below which the gain stays at one, and of
    // the -100 dB floor.
    for (float hold : { 0.0000005f, 0.000002f, 0.00003f, 0.001f, 0.1f, 1.0f, 4.0f })
        for (float ratio : { 1.0f, 0.5f, 0.1f, 0.03f, 0.02f, 0.001f, 0.0f })
        {
            c.crushHold = hold;
            c.crushEnv = hold * ratio;
            const double e = std::max(20 * std::log10((double)c.crushEnv + 1e-9), -100.0);
            // The threshold sits 30 dB under the hold. At a hold of 1, a ratio of 0.1 is 10 dB
            // over it and gives 9 dB of reduction, while 0.03 falls just below and gives none.
            const double T = std::max(20 * std::log10((double)hold + 1e-9), -100.0) - 30;
            const double gr = (hold > 0.000001f && e > T) ? 0.9 * (e - T) : 0.0;
            EXPECT_NEAR(c.gainFor(), std::pow(10.0, -gr / 20), 2e-5 + 1e-4 * std::pow(10.0, -gr / 20))
                << hold << " " << ratio;
        }
}

TEST(Crush, PowerOfNineTenthsHoldsItsPrecisionOverEveryOctave)
{
    // Every mantissa region and every exponent the gain can meet, and far beyond, on a fine logarithmic grid.
    double worst = 0;
    // Each step multiplies by 1.0007, which puts about 990 points in every octave.
    for (double x = 1e-6; x < 1e6; x *= 1.0007)
    {
        const auto f = (float)x;
        // The exact power takes the value already rounded to float, so that rounding is not
        // counted as error.
        const double exact = std::pow((double)f, 0.9);
        worst = std::max(worst, std::abs(Crush::powNineTenths(f) - exact) / exact);
    }
    EXPECT_LT(worst, 2e-6);
}

TEST(Crush, SteadyToneIsReducedBy27dBThenRestored)
{
    Crush c;
    const auto times = Crush::timesFor(48000);
    float gain = 1;
    double inPower = 0, outPower = 0;
    const int n = 48000 * 6, run = 200;
    for (int start = 0; start < n; start += run)
    {
        float left[run], right[run], x[run];
        // Processing overwrites left and right, so x keeps the dry signal for the power
        // comparison.
        for (int i = 0; i < run; ++i)
            left[i] = right[i] = x[i] = 0.5f * std::sin(2 * 3.14159265f * 220 * (float)(start + i) / 48000);
        c.process(left, right, run, 1.0f, times);
        gain = c.gainFor();
        // Only the last of the six seconds is measured, once the envelope and hold have had time
        // to settle.
        if (start >= n - 48000)
            for (int i = 0; i < run; ++i)
            {
                inPower += 2.0 * x[i] * x[i];
                outPower += (double)left[i] * left[i] + (double)right[i] * right[i];
            }
    }
    // On a steady tone the envelope meets the hold, 30 dB over the threshold, and 0.9 of that is
    // 27 dB. The output power must still match the input, so the level is made up elsewhere in the
    // processing.
    EXPECT_NEAR(20 * std::log10(gain), -27.0, 0.5);
    EXPECT_NEAR(10 * std::log10(outPower / inPower), 0.0, 0.5);
}

TEST(Crush, RaisesADecayingTailAgainstItsOnset)
{
    // Hits every half second, each decaying 40 dB: crush lifts the late part of each hit against its start.
    const auto times = Crush::timesFor(48000);
    auto lateAgainstOnsetDb = [&](float amount) {
        Crush c;
        // The fixed seed gives both amounts the same noise, so only the crush amount can change
        // the result.
        juce::Random random(17);
        double onset = 0, late = 0;
        for (int start = 0; start < 48000 * 5; start += 100)
        {
            float l[100], r[100];
            for (int i = 0; i < 100; ++i)
            {
                const float env = std::pow(10.0f, -2.0f * (float)((start + i) % 24000) / 24000.0f);
                l[i] = r[i] = env * (random.nextFloat() - 0.5f);
            }
            c.process(l, r, 100, amount, times);
            for (int i = 0; i < 100 && start >= 48000; ++i)
            {
                // After a first second left out, the onset is the first 50 ms of a hit and the
                // late part runs from 200 ms to its end. The windows differ in length, but that
                // offset cancels when two amounts are compared.
                const int inHit = (start + i) % 24000;
                if (inHit < 2400)
                    onset += (double)l[i] * l[i] + (double)r[i] * r[i];
                else if (inHit >= 9600)
                    late += (double)l[i] * l[i] + (double)r[i] * r[i];
            }
        }
        return 10 * std::log10(late / onset);
    };
    EXPECT_GT(lateAgainstOnsetDb(1.0f), lateAgainstOnsetDb(0.01f) + 6.0);
}
