// The late tail as a listener measures it: its level against the energy the room budgets for it, how
// noise-like its fine spectrum is, and the loudness of every preset.
#include "Fixture.h"
#include "shared/presets/Presets.h"
#include "tools/analysis/Decay.h"
#include "tools/analysis/Loudness.h"
#include "tools/analysis/Ringing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>

namespace
{
constexpr double kFs = 48000.0;

struct Setting
{
    std::string name;
    const qx::Preset* preset; // null: the settings below on top of the defaults
    std::vector<std::pair<const char*, float>> values;
};

void apply(Rig& rig, const Setting& s)
{
    if (s.preset != nullptr)
        qx::applyPreset(*rig, s.preset, true);
    for (const auto& [id, v] : s.values)
        rig.set(id, v);
}

// Tail energy in the 1 kHz octave over its budget, in dB, with the early part 24 dB down.
double tailLevelDb(const Setting& s)
{
    Rig rig;
    apply(rig, s);
    rig.set("early", -24);
    rig.set("mix", 100);
    const auto g = rig->geo();
    const auto ir = rig.impulseResponse(std::min(8.0, 1.2 * g.rt60[1] + 0.3));
    const auto band = decay::bandPass(ir.getReadPointer(0), ir.getNumSamples(), 1000 / std::sqrt(2.0),
                                      1000 * std::sqrt(2.0), kFs, 6);
    double energy = 0;
    for (float v : band)
        energy += (double)v * v;
    const auto l = rig->levels();
    const double budget = l.reverbEnergy * 1000.0 * (std::sqrt(2.0) - 1 / std::sqrt(2.0)) / (kFs / 2);
    return 10 * std::log10(energy / ((double)l.wetNorm * l.wetNorm) / budget);
}

struct Ringing
{
    double early, late; // peak-to-median 0.2-1 s and 1-3 s
    double t20[3];
    double rt60[3];
};

Ringing ringingOf(const Setting& s)
{
    Rig rig;
    apply(rig, s);
    rig.set("mix", 100);
    const auto g = rig->geo();
    const auto ir = rig.impulseResponse(std::clamp(0.75 * std::max(g.rt60[0], g.rt60[1]) + 0.5, 3.2, 8.0));
    Ringing r {};
    r.early = ringing::peakToMedianDb(ir.getReadPointer(0), ir.getNumSamples(), kFs, 0.2, 1.0);
    r.late = ringing::peakToMedianDb(ir.getReadPointer(0), ir.getNumSamples(), kFs, 1.0, 3.0);

    // Decay times as the decay table measures them, with the early part out of the way.
    rig.proc->prepareToPlay(kFs, rig.blockSize);
    rig.set("early", -24);
    const auto decayIr = rig.impulseResponse(std::clamp(0.75 * std::max(g.rt60[0], g.rt60[1]) + 0.5, 0.5, 8.0));
    const double centres[3] = { 125, 1000, 8000 };
    for (int b = 0; b < 3; ++b)
    {
        r.t20[b] = decay::t20(decay::octaveBand(decayIr.getReadPointer(0), decayIr.getNumSamples(), centres[b], kFs),
                              kFs);
        r.rt60[b] = g.rt60[b];
    }
    return r;
}

// Output minus input loudness for two seconds of pink noise at -12 dBFS, mix at 100 %.
double loudnessGainLu(const Setting& s)
{
    const int n = (int)(2 * kFs);
    const auto pink = pinkNoise(n, 7, -12.0f);

    Rig rig;
    apply(rig, s);
    rig.set("mix", 100);
    juce::AudioBuffer<float> buffer(2, n);
    for (int c = 0; c < 2; ++c)
        buffer.copyFrom(c, 0, pink.data(), n);
    rig.render(buffer);
    const float* in[] = { pink.data() };
    return loudness::integratedLufs(buffer.getArrayOfReadPointers(), 2, n, kFs) -
           loudness::integratedLufs(in, 1, n, kFs);
}

// Per octave band from 125 Hz to 8 kHz, the correlation of the two channels from 0.1 to 1 s after the
// direct sound.
std::vector<double> tailCoherence(const Setting& s)
{
    Rig rig;
    apply(rig, s);
    rig.set("mix", 100);
    const auto ir = rig.impulseResponse(1.3);
    const int n = ir.getNumSamples();
    int direct = 0;
    for (int i = 0; i < n; ++i)
        if (std::abs(ir.getSample(0, i)) > std::abs(ir.getSample(0, direct)))
            direct = i;
    std::vector<double> rho;
    for (double centre = 125; centre <= 8000; centre *= 2)
    {
        const auto a = decay::octaveBand(ir.getReadPointer(0), n, centre, kFs);
        const auto b = decay::octaveBand(ir.getReadPointer(1), n, centre, kFs);
        double aa = 0, bb = 0, ab = 0;
        for (int i = direct + (int)(0.1 * kFs); i < std::min(n, direct + (int)kFs); ++i)
        {
            aa += (double)a[(size_t)i] * a[(size_t)i];
            bb += (double)b[(size_t)i] * b[(size_t)i];
            ab += (double)a[(size_t)i] * b[(size_t)i];
        }
        rho.push_back(ab / std::sqrt(aa * bb));
    }
    return rho;
}

std::vector<Setting> presetSettings()
{
    std::vector<Setting> all { { "Default", nullptr, {} } };
    for (const auto& p : qx::presetsFor("QX Room"))
        if (p.name[0] != '#')
            all.push_back({ p.name, &p, {} });
    return all;
}

std::vector<Setting> roomSettings()
{
    const char* rooms[] = { "Booth", "Studio", "Wood Room", "Stone Room", "Warehouse" };
    const char* surfaces[] = { "Dead", "Natural", "Live" };
    std::vector<Setting> all;
    for (int r = 0; r < 5; ++r)
        for (int u = 0; u < 3; ++u)
            for (float size : { 100.0f, 135.0f })
                all.push_back({ std::string(rooms[r]) + " " + surfaces[u] + " " + std::to_string((int)size) + " %",
                                nullptr,
                                { { "room", (float)r }, { "surface", (float)u }, { "size", size } } });
    return all;
}
} // namespace

TEST(TailMeasures, RingingTellsNoiseFromStandingTones)
{
    // Decaying Gaussian noise, and the same decay carried by fixed tones 20 Hz apart: the measure must undo
    // the decay and tell the two apart in both windows.
    const int n = (int)(3.2 * kFs);
    const double t60 = 2.0;
    std::mt19937 random(3);
    std::normal_distribution<double> gauss;
    std::vector<float> noise((size_t)n), tones((size_t)n);
    for (int i = 0; i < n; ++i)
    {
        const double t = i / kFs, envelope = std::pow(10.0, -3.0 * t / t60);
        noise[(size_t)i] = (float)(0.1 * gauss(random) * envelope);
        double sum = 0;
        for (int k = 0; k < 400; ++k)
            sum += std::sin(2 * M_PI * (150.0 + 20.0 * k) * t + 0.7 * k * k);
        tones[(size_t)i] = (float)(0.01 * sum * envelope);
    }
    for (const auto& [t0, t1] : { std::pair { 0.2, 1.0 }, std::pair { 1.0, 3.0 } })
    {
        SCOPED_TRACE(testing::Message() << t0 << " - " << t1 << " s");
        const auto spectrum = ringing::lateSpectrum(noise.data(), n, kFs, t0, t1);
        EXPECT_NEAR(spectrum.t60, t60, 0.1);
        EXPECT_NEAR(ringing::peakToMedianDb(spectrum), 8.0, 1.5);
        EXPECT_GT(ringing::peakToMedianDb(tones.data(), n, kFs, t0, t1), 20.0);
    }

    // The same tones under a fast decay: only with the decay undone is the window long enough to part them.
    std::vector<float> close((size_t)n);
    for (int i = 0; i < n; ++i)
    {
        const double t = i / kFs;
        double sum = 0;
        for (int k = 0; k < 400; ++k)
            sum += std::sin(2 * M_PI * (150.0 + 20.0 * k) * t + 0.7 * k * k);
        close[(size_t)i] = (float)(0.01 * sum * std::pow(10.0, -3.0 * t / 0.15));
    }
    EXPECT_GT(ringing::peakToMedianDb(close.data(), n, kFs, 0.2, 1.0), 15.0);
}

// Three rooms from small to large: the tail's energy in the 1 kHz octave is what the room budgets for it.
TEST(TailSound, TailCarriesItsBudget)
{
    const Setting settings[] = {
        { "Default", nullptr, {} },
        { "Stone Room Live", nullptr, { { "room", 3 }, { "surface", 2 } } },
        { "Warehouse Natural", nullptr, { { "room", 4 }, { "surface", 1 } } },
    };
    for (const auto& s : settings)
        EXPECT_NEAR(tailLevelDb(s), 0.0, 1.5) << s.name;
}

// Every preset and every room, surface and size extreme: a late tail that sounds like noise, and the
// microphone arrangement's stereo image. Writes the figures, with decay times and loudness, to a table.
TEST(TailSound, ReportForEveryPresetAndRoom)
{
    std::ofstream report(testOutputDir().getChildFile("tail-report.md").getFullPathName().toStdString());
    report << "| setting | ring 0.2-1 s | ring 1-3 s | T20 125 Hz / rt60 | T20 1 kHz / rt60 | T20 8 kHz / rt60 "
              "| tail vs budget | loudness |\n|---|---|---|---|---|---|---|---|\n"
           << std::fixed << std::setprecision(2);
    double loudest = -1e9, quietest = 1e9;
    auto row = [&](const Setting& s, bool withLoudness) {
        SCOPED_TRACE(s.name);
        const auto r = ringingOf(s);
        // Where the window opens more than 150 dB down the decay the response is numerical dust (a
        // 0.07 s booth is 170 dB down at 0.2 s), and the measure reads the tilt of the decay across a band.
        if (0.2 * 60 / r.rt60[1] < 150)
        {
            EXPECT_LE(r.early, 12.0);
        }
        if (1.0 * 60 / r.rt60[1] < 150)
        {
            EXPECT_LE(r.late, 14.0);
        }
        report << "| " << s.name << " | " << r.early << " | " << r.late;
        for (int b = 0; b < 3; ++b)
            report << " | " << r.t20[b] << " / " << r.rt60[b];
        report << " | " << tailLevelDb(s) << " dB | ";
        if (withLoudness)
        {
            const double lu = loudnessGainLu(s);
            loudest = std::max(loudest, lu);
            quietest = std::min(quietest, lu);
            report << lu << " LU";
        }
        report << " |\n";
        report.flush();
    };
    for (const auto& s : presetSettings())
        row(s, true);
    for (const auto& s : roomSettings())
        row(s, false);
    report << "\nLoudness spread of the presets at 100 % mix: " << loudest - quietest << " LU\n";
    EXPECT_LE(loudest - quietest, 3.0); // measured 2.94 LU

    struct Image
    {
        Setting setting;
        double lowest, highest; // bounds on the correlation in every octave
    };
    // Under a second of a low octave gives a correlation estimate only to about 0.1.
    const Image images[] = {
        { { "spaced pair", nullptr, {} }, -0.3, 0.3 },
        { { "XY pair", nullptr, { { "mics", 1 } } }, 0.55, 0.9 },
        { { "mono", nullptr, { { "mics", 2 } } }, 0.999, 1.0001 },
    };
    report << "\n| arrangement | tail correlation, octaves 125 Hz to 8 kHz |\n|---|---|\n";
    for (const auto& image : images)
    {
        SCOPED_TRACE(image.setting.name);
        report << "| " << image.setting.name << " |";
        for (double rho : tailCoherence(image.setting))
        {
            report << " " << rho;
            EXPECT_GE(rho, image.lowest);
            EXPECT_LE(rho, image.highest);
        }
        report << " |\n";
    }
}
