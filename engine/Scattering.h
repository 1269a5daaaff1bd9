#pragma once
#include <cstdint>
#include <vector>

// What the walls do to sound they have reflected more than once: no real surface is a perfect mirror above the
// lowest octaves, and each bounce spreads part of the sound over the next few milliseconds. The second and third
// orders pass through three short all-passes above a gentle 1 kHz split, so each image source arrives when it
// did and carries its energy, but as a burst that fills in towards the tail as a real room's reflections do:
// exact mirrors left a large room a string of separate echoes for tens of milliseconds longer than a real room
// of its size. Below the split, where surfaces scatter little, the sound is left as it was, and with it the
// sum of the reflections a small room's level rests on. The direct sound and the first order, which place the
// source, are not scattered.
class Scattering
{
public:
    // Prime sample counts at 48 kHz, so the bursts' echoes do not pile up on each other.
    static constexpr double kStageSeconds[3] = { 67 / 48000.0, 109 / 48000.0, 181 / 48000.0 };
    // 3.7 dB lost a length: the longest stage has died away 60 dB 60 ms after a reflection arrived.
    static constexpr float kCoefficient = 0.65f;
    static constexpr double kSplitHz = 1000.0;
    // Small rooms keep their reflections as they are: their sound is diffuse long before a listener could tell,
    // and scattering there moved the level a small room's presets rest on. Between these mean free times the
    // split falls from 16 kHz to 1 kHz.
    static constexpr double kExactUpTo = 0.006, kScatteredFrom = 0.008, kSmallRoomSplitHz = 16000.0;

    // The one-pole coefficient of the split below which a room of this mean free time does not scatter (the
    // caller splits, as part of its own filters).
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
