#pragma once
#include <cstdint>
#include <vector>

// What the walls do to sound they have reflected more than once: no real surface is a perfect mirror above the
// lowest octaves, and each bounce spreads part of the sound over the next few milliseconds. In all but the
// smallest rooms the second and third orders pass three short all-passes above a gentle 1 kHz split: each image
// source starts when it did and keeps its energy, but above the split it arrives as a burst (its energy centred
// some 7 ms later) that fills in towards the tail as a real room's reflections do. Exact mirrors left a large
// room a string of separate echoes for tens of milliseconds longer than a real room of its size. Below the split,
// where surfaces scatter little, the sound is left as it was; around the split the two parts interfere (single
// notches, but within about 1 dB over any third of an octave). The direct sound and the first order, which
// place the source, are never scattered.
class Scattering
{
public:
    // Mutually prime sample counts at 48 kHz, so the bursts' echoes do not pile up on each other.
    static constexpr double kStageSeconds[3] = { 67 / 48000.0, 109 / 48000.0, 181 / 48000.0 };
    // 3.7 dB lost a length: the longest stage dies away 60 dB in 60 ms, the three together in about 65 ms.
    static constexpr float kCoefficient = 0.65f;
    static constexpr double kSplitHz = 1000.0;
    // Small rooms keep their reflections exactly as they are (no split at all): their sound is diffuse long
    // before a listener could tell, and scattering there moved the level a small room's presets rest on. Between
    // these mean free times the split's coefficient falls, log-linearly, from 1 to the 1 kHz corner's.
    static constexpr double kExactUpTo = 0.006, kScatteredFrom = 0.008;

    // The one-pole coefficient of the split below which a room of this mean free time does not scatter (the
    // caller splits, as part of its own filters): 1 where nothing is scattered.
    static float splitCoefficient(double meanFreeTime, double fs) noexcept;

    Scattering() { prepare(48000.0); }

    // Allocates; never on the audio thread.
    void prepare(double fs);
    void clear() noexcept;
    // The all-passes, in place.
    void process(float* x, int n) noexcept;
    // Largest value the lines hold.
    float statePeak() const noexcept;

private:
    static constexpr int kStages = 3;
    std::vector<float> line[kStages];
    int32_t length[kStages] {};
    int32_t mask = 0, write = 0;
};
