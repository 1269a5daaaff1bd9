#pragma once
#include <cstdint>

// One row of the room table: dimensions at size 100 % and absorption per surface and band.
struct RoomDef
{
    const char* name;
    float width, depth, height;
    float absorption[3][3]; // [surface: dead, natural, live][band: low, mid, high]
};

// The current room as the engine and the room view see it; lengths in metres.
struct RoomGeometry
{
    float width = 7.0f, depth = 5.0f, height = 3.2f;
    float absorption[3] { 0.2f, 0.25f, 0.35f };
    float rt60[3] { 0.5f, 0.4f, 0.3f };
    float volume = 112.0f, area = 147.0f;
    float srcX = 0, srcY = 0;
    float mic1X = 0, mic1Y = 0;
    float mic2X = 0, mic2Y = 0;
    float srcZ = 0.8f, micZ = 1.8f;
    int32_t micMode = 0, numMics = 2;
    bool cardioid = false;
};

// The pickup pattern is a choice only for a spaced pair or a single microphone of a type that has both:
// an XY pair and a dynamic microphone are always cardioid. The engine and the panel's enable rule share it.
inline bool patternMatters(int micMode, int micType) { return micMode != 1 && micType != 2; }

// A choice's index: truncated toward zero, clamped to the table (a NaN reads as the lowest).
inline int truncated(float v, int lo, int hi) { return v >= (float)lo ? (v <= (float)hi ? (int)v : hi) : lo; }

namespace acoustics
{
constexpr float kSpeedOfSound = 343.0f;
}

// The mean time between two reflections of a sound in the room: its mean free path over the speed of sound.
inline double meanFreeTime(const RoomGeometry& g) { return 4.0 * g.volume / g.area / acoustics::kSpeedOfSound; }
