/*
 * Turns coordinates and a seed into repeatable values from 0 to 1: hash gives lattice points,
 * value blends four of them, fbm sums octaves of value.
 */
#pragma once
#include <cmath>
#include <cstdint>

// Deterministic value noise for procedural textures.
namespace noise
{
inline float hash(int x, int y, int seed = 0)
{
    // Unsigned arithmetic wraps, so negative coordinates work too.
    uint32_t h = (uint32_t)x * 374761393u + (uint32_t)y * 668265263u + (uint32_t)seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return (float)((h ^ (h >> 16)) & 0xffffff) / 16777215.0f;
}

// Zero slope at 0 and 1 hides the cell borders.
inline float smooth(float t) { return t * t * (3 - 2 * t); }

inline float value(float x, float y, int seed = 0)
{
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = (int)fx, iy = (int)fy;
    const float tx = smooth(x - fx), ty = smooth(y - fy);
    const float a = hash(ix, iy, seed), b = hash(ix + 1, iy, seed), c = hash(ix, iy + 1, seed),
                d = hash(ix + 1, iy + 1, seed);
    return a + (b - a) * tx + (c - a) * ty + (a - b - c + d) * tx * ty;
}

inline float fbm(float x, float y, int seed = 0, int octaves = 4)
{
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; ++o)
    {
        sum += amp * value(x, y, seed + o * 17);
        norm += amp;
        x *= 2.03f;
        y *= 2.03f;
        amp *= 0.5f;
    }
    // With four octaves norm is 0.9375; octaves must be at least 1.
    return sum / norm;
}
} // namespace noise
