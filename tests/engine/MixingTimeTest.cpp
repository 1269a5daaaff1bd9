// How soon a room's late sound is as dense as noise, against the time after which listeners no longer tell a
// real room of that volume from a diffuse tail.
#include "Fixture.h"
#include "shared/presets/Presets.h"
#include "tools/analysis/EchoDensity.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

namespace
{
constexpr double kFs = 48000.0;

// Where the source and microphones stand and what they are: the default and every factory preset's.
std::vector<qx::Preset> placements()
{
    static const char* const kept[] = { "source", "mics", "mictype", "pattern", "height", "sx",
                                        "sy",     "m1x",  "m1y",     "m2x",     "m2y",    "align" };
    std::vector<qx::Preset> all { { "Default", {} } };
    for (const auto& p : qx::presetsFor("QX Room"))
    {
        if (p.name[0] == '#')
            continue;
        qx::Preset placed { p.name, {} };
        for (const auto& v : p.values)
            for (const char* id : kept)
                if (std::strcmp(v.param, id) == 0)
                    placed.values.push_back(v);
        all.push_back(placed);
    }
    return all;
}

// The later of the two channels' mixing times in seconds, looked for over the given span after the direct
// sound; 1e9 when a channel is not diffuse within it. The density is worked out as far as the first stretch that
// could end by the reference needs, and only further when the channel is not diffuse by then.
double laterMixingTime(Rig& rig, double reference, double span)
{
    const auto ir = rig.impulseResponse(0.4 + span);
    double later = 0;
    for (int ch = 0; ch < 2; ++ch)
    {
        double t = -1;
        for (double seconds : { reference + 0.016, span })
            if (t < 0)
                t = echo::mixingTime(echo::normalisedDensity(ir.getReadPointer(ch), ir.getNumSamples(), kFs, seconds),
                                     kFs);
        later = std::max(later, t < 0 ? 1e9 : t);
    }
    return later;
}

void writeTime(std::ostream& out, double t, double span)
{
    if (t > span)
        out << "> " << span * 1e3;
    else
        out << t * 1e3;
}
} // namespace

// Every room, surface and size extreme at every placement: the whole response, and the tail alone (the early
// part 24 dB down), are as dense as noise no later than a real room of the same volume turns diffuse. Where a
// band dies away 60 dB in under 0.15 s, noise itself falls more than 8 dB across the measure's 20 ms window and
// reads less dense than steady noise, so those rooms are only reported.
TEST(MixingTime, TheRoomIsDiffuseWhenARealRoomOfTheSameVolumeIs)
{
    const char* rooms[] = { "Booth", "Studio", "Wood Room", "Stone Room", "Warehouse" };
    const char* surfaces[] = { "Dead", "Natural", "Live" };
    const auto all = placements();
    std::ofstream table(testOutputDir().getChildFile("mixing-times.md").getFullPathName().toStdString());
    table << "| room | surface | size | V (m3) | t_mp95 (ms) | tail, latest placement (ms) | whole response, default "
             "placement (ms) | whole response, latest placement (ms) | at |\n|---|---|---|---|---|---|---|---|---|\n"
          << std::fixed << std::setprecision(1);
    for (int r = 0; r < 5; ++r)
        for (int u = 0; u < 3; ++u)
            for (float size : { 75.0f, 100.0f, 135.0f })
            {
                double tailLatest = 0, wholeLatest = 0, wholeDefault = 0, reference = 0, volume = 0, span = 0;
                std::string where;
                for (const auto& p : all)
                {
                    SCOPED_TRACE(testing::Message()
                                 << rooms[r] << " " << surfaces[u] << " " << size << " %, " << p.name << " placement");
                    Rig rig;
                    qx::applyPreset(*rig, &p, true);
                    rig.set("room", (float)r);
                    rig.set("surface", (float)u);
                    rig.set("size", size);
                    rig.set("mix", 100);
                    const auto g = rig->geo();
                    volume = g.volume;
                    reference = echo::perceptualMixingTime(volume);
                    span = reference + 0.07;

                    const double whole = laterMixingTime(rig, reference, span);
                    const bool measurable = std::min({ g.rt60[0], g.rt60[1], g.rt60[2] }) >= 0.15f;
                    if (measurable)
                    {
                        EXPECT_LE(whole, reference) << "whole response, reference " << reference * 1e3 << " ms";
                    }
                    if (p.name == std::string("Default"))
                        wholeDefault = whole;
                    if (whole > wholeLatest)
                    {
                        wholeLatest = whole;
                        where = p.name;
                    }

                    rig.proc->prepareToPlay(kFs, rig.blockSize);
                    rig.set("early", -24);
                    const double tail = laterMixingTime(rig, reference, span);
                    tailLatest = std::max(tailLatest, tail);
                    if (measurable)
                    {
                        EXPECT_LE(tail, reference) << "tail, reference " << reference * 1e3 << " ms";
                    }
                }
                table << "| " << rooms[r] << " | " << surfaces[u] << " | " << (int)size << " | " << volume << " | "
                      << reference * 1e3 << " | ";
                writeTime(table, tailLatest, span);
                table << " | ";
                writeTime(table, wholeDefault, span);
                table << " | ";
                writeTime(table, wholeLatest, span);
                table << " | " << where << " |\n";
                table.flush();
            }
}
