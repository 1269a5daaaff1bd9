/*
 * Turns the plugin's parameters into one room's measurements: size, absorption, decay times and
 * the places of source and microphones. geo scales a row of the room table first, because the
 * decay times need volume and area, and the positions need the scaled walls to stay clear of.
 */
#include "plugin/Processor.h"

#include <algorithm>
#include <cmath>

namespace
{
// Keeps an object 0.3 m from the walls on an axis of length extent.
float placed(float fraction, float extent)
{
    // In a 7 m room a fraction of 0.02 is 0.14 m and becomes 0.3, while 1 becomes 6.7.
    const float v = fraction * extent;
    return v < 0.3f ? 0.3f : std::min(v, extent - 0.3f);
}

float limitedRt60(float t) { return t < 0.05f ? 0.05f : std::min(t, 12.0f); }
} // namespace

const RoomDef& RoomProcessor::room(int index)
{
    // One room a row.
    // clang-format off
    static const RoomDef r[5] = {
        { "Booth",      3.5f,  3.0f,  2.5f, { { 0.45f, 0.7f,  0.85f }, { 0.25f, 0.35f, 0.5f  }, { 0.1f,  0.1f,  0.1f  } } },
        { "Studio",     7.0f,  5.0f,  3.2f, { { 0.35f, 0.55f, 0.75f }, { 0.2f,  0.25f, 0.35f }, { 0.08f, 0.07f, 0.08f } } },
        { "Wood Room",  12.0f, 9.0f,  5.0f, { { 0.3f,  0.45f, 0.65f }, { 0.18f, 0.12f, 0.15f }, { 0.1f,  0.06f, 0.07f } } },
        { "Stone Room", 9.0f,  7.0f,  7.0f, { { 0.25f, 0.35f, 0.55f }, { 0.05f, 0.07f, 0.09f }, { 0.03f, 0.04f, 0.05f } } },
        { "Warehouse",  20.0f, 14.0f, 8.0f, { { 0.2f,  0.3f,  0.5f  }, { 0.05f, 0.06f, 0.08f }, { 0.03f, 0.04f, 0.05f } } },
    };
    // clang-format on
    return r[std::clamp(index, 0, 4)];
}

RoomProcessor::Geo RoomProcessor::geo() const
{
    static const float srcZ[6] = { 0.8f, 0.5f, 1.0f, 1.6f, 1.4f, 1.5f };

    Geo g;
    const auto& row = room(truncated(value(pRoom), 0, 4));
    const float s = value(pSize) / 100.0f;
    g.width = s * row.width;
    g.depth = s * row.depth;
    g.height = s * row.height;

    const int u = truncated(value(pSurface), 0, 2);
    std::copy(row.absorption[u], row.absorption[u] + 3, g.absorption);

    g.volume = g.width * g.depth * g.height;
    g.area = 2.0f * (g.width * g.depth + g.width * g.height + g.depth * g.height);

    const float V = g.volume, S = g.area;
    // Eyring's formula, with a loss proportional to volume added for the mid and high bands.
    // Absorption must be below 1 for the logarithm. The Studio with natural surfaces at 100 % has
    // V = 112 and S = 146.8, which gives about 0.55, 0.42 and 0.27 s.
    g.rt60[0] = limitedRt60(0.161f * V / (-S * std::log(1.0f - g.absorption[0])));
    g.rt60[1] = limitedRt60(0.161f * V / (0.004f * V - S * std::log(1.0f - g.absorption[1])));
    g.rt60[2] = limitedRt60(0.161f * V / (0.032f * V - S * std::log(1.0f - g.absorption[2])));

    g.micMode = truncated(value(pMics), 0, 2);
    g.numMics = g.micMode < 2 ? 2 : 1;
    g.cardioid = !patternMatters(g.micMode, truncated(value(pMicType), 0, 2)) || value(pPattern) > 0.5f;

    g.srcX = placed(value(pSx), g.width);
    g.srcY = placed(value(pSy), g.depth);
    g.mic1X = placed(value(pM1x), g.width);
    g.mic1Y = placed(value(pM1y), g.depth);
    if (g.micMode == 0)
    {
        g.mic2X = placed(value(pM2x), g.width);
        g.mic2Y = placed(value(pM2y), g.depth);
    }
    else
    {
        // The XY pair needs both capsules at one point, since EarlyReflections turns only their
        // aims apart; a single microphone fills the second position the same way.
        g.mic2X = g.mic1X;
        g.mic2Y = g.mic1Y;
    }

    g.srcZ = srcZ[truncated(value(pSource), 0, 5)];
    const float h = value(pHeight);
    g.micZ = h < 0.2f ? 0.2f : std::min(h, g.height - 0.2f);
    return g;
}
