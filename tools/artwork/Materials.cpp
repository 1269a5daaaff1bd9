/*
 * Computes the colour of points on a room's floor, walls and ceiling from formulas, without image
 * files. shade takes a face and a point, lets material pick the pattern for the room and surface,
 * and multiplies it by light and a tint; gloss travels from material to light, which turns it into
 * sheen on the floor only. Colours stay linear until finish tone-maps them for the picture, and
 * outside supplies the background. The noise is seeded and the methods are const, so a point gets
 * the same colour each time.
 */
#include "tools/artwork/Materials.h"

#include "tools/artwork/Noise.h"

#include <algorithm>
#include <cmath>

namespace artwork
{
namespace
{
constexpr float kPi = 3.14159265f;

// The 2.2 power is undone by the 1/2.2 in finish; byte 128 becomes about 0.22.
Vec3 rgb(int r, int g, int b)
{
    // sRGB bytes to linear light.
    auto lin = [](int c) { return std::pow(c / 255.0f, 2.2f); };
    return { lin(r), lin(g), lin(b) };
}
Vec3 mix(Vec3 a, Vec3 b, float t) { return { a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t }; }
Vec3 scale(Vec3 a, float s) { return { a.x * s, a.y * s, a.z * s }; }
float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// Stays non-negative for negative input, -0.25 giving 0.75, so patterns continue across zero.
float fract(float v) { return v - std::floor(v); }

// Planks running along one axis: per-plank tone, grain along the plank, dark joints.
Vec3 planks(float along, float across, float width, Vec3 light, Vec3 dark, int seed, float& gloss, float glossiness)
{
    const float row = std::floor(across / width);
    // Rows are shifted by their own amounts, up to 2.7, so the end joints of neighbouring rows
    // rarely line up.
    const float offset = noise::hash((int)row, 3, seed) * 2.7f;
    const float piece = std::floor((along + offset) / 2.4f);
    const float tone = noise::hash((int)row, (int)piece, seed);
    const float grain = noise::fbm(along * 0.9f, across * 22.0f + row * 7.0f, seed + 5);
    Vec3 c = mix(dark, light, clamp01(0.35f + 0.5f * tone + 0.45f * (grain - 0.5f)));
    // edge is the distance to the nearer long side. endJoint is the distance from the middle of a
    // 2.4 long piece, at most 1.2, so a value above 1.195 lies within 0.005 of an end.
    const float edge = std::min(fract(across / width), 1.0f - fract(across / width)) * width;
    const float endJoint = std::abs(fract((along + offset) / 2.4f) - 0.5f) * 2.4f;
    if (edge < 0.004f || endJoint > 1.195f)
        c = scale(c, 0.45f);
    gloss = glossiness;
    return c;
}

// Blocks in staggered courses with mortar between them.
Vec3 blocks(float along, float z, float course, float length, Vec3 stone, Vec3 mortar, int seed)
{
    const float row = std::floor(z / course);
    const float shift = fmodf(row, 2.0f) * 0.5f * length;
    const float col = std::floor((along + shift) / length);
    const float fz = fract(z / course) * course, fa = fract((along + shift) / length) * length;
    const float gap = 0.012f + 0.006f * noise::value(along * 3, z * 3, seed);
    // Mortar is cut only from the low side of each block, which leaves one joint of 0.012 to 0.018
    // between neighbours.
    if (fz < gap || fa < gap)
        return mortar;
    const float tone = noise::hash((int)col, (int)row, seed);
    const float grain = noise::fbm(along * 4.0f, z * 4.0f, seed + 9);
    Vec3 c = scale(stone, 0.7f + 0.5f * tone + 0.35f * (grain - 0.5f));
    // Bevelled edges catch less light.
    const float bevel = std::min({ fz - gap, course - fz, fa - gap, length - fa });
    return scale(c, 0.82f + 0.18f * clamp01(bevel / 0.03f));
}
} // namespace

// Rooms 0 to 3 have their own branches and other indices share the default one; surface 0 is dead,
// 1 natural, 2 live.
Scene::Scene(int roomIndex, int surfaceIndex, Vec3 roomSize) : size(roomSize), room(roomIndex), surface(surfaceIndex) {}

Vec3 Scene::floorMaterial(const Vec3& p, float& gloss) const
{
    // Set first because the branches that return without setting gloss must come out matt.
    gloss = 0.0f;
    const bool dead = surface == 0, live = surface == 2;
    // A rug in the middle of dead rooms.
    const float rx = std::abs(p.x - size.x * 0.5f) / (size.x * 0.28f),
                ry = std::abs(p.y - size.y * 0.52f) / (size.y * 0.3f);
    // rx and ry reach 1 at the rug's edge, so it covers 56 % of the width and 60 % of the depth.
    // Room 0 has none.
    if (dead && room != 0 && rx < 1 && ry < 1)
    {
        const float border = std::min(1 - rx, 1 - ry);
        const float pattern = 0.5f + 0.5f * std::sin(p.x * 9.0f) * std::sin(p.y * 9.0f);
        const Vec3 field = rgb(118, 42, 38), trim = rgb(206, 170, 110);
        Vec3 c = border < 0.08f ? trim : mix(field, rgb(70, 30, 40), pattern * 0.5f);
        return scale(c, 0.9f + 0.2f * noise::value(p.x * 60, p.y * 60, 4));
    }
    switch (room)
    {
    case 0:
        if (!live)
        {
            const Vec3 base = dead ? rgb(58, 60, 70) : rgb(104, 92, 82);
            return scale(base, 0.85f + 0.3f * noise::fbm(p.x * 40, p.y * 40, 2));
        }
        return planks(p.x, p.y, 0.12f, rgb(196, 150, 104), rgb(120, 80, 50), 11, gloss, 0.5f);
    case 1:
        return planks(p.x, p.y, 0.14f, live ? rgb(210, 166, 116) : rgb(176, 128, 86), rgb(104, 68, 42), 12, gloss,
                      live ? 0.7f : 0.35f);
    // The swapped arguments make these boards run along y instead of x.
    case 2: return planks(p.y, p.x, 0.18f, rgb(188, 140, 92), rgb(112, 74, 44), 13, gloss, live ? 0.55f : 0.3f);
    case 3: gloss = live ? 0.35f : 0.1f; return blocks(p.x, p.y, 0.6f, 0.9f, rgb(150, 142, 128), rgb(86, 82, 76), 14);
    default:
    {
        gloss = live ? 0.45f : 0.15f;
        const float stain = noise::fbm(p.x * 0.4f, p.y * 0.4f, 15);
        Vec3 c = scale(rgb(140, 140, 136), 0.75f + 0.4f * stain + 0.1f * noise::value(p.x * 30, p.y * 30, 16));
        // Points within 0.0015 * 4 = 0.006 of a multiple of 4 count, so each cut is 0.012 wide.
        if (std::abs(fract(p.x / 4.0f) - 0.5f) > 0.4985f || std::abs(fract(p.y / 4.0f) - 0.5f) > 0.4985f)
            c = scale(c, 0.55f); // saw cuts
        return c;
    }
    }
}

// The checks run in order of priority: skirting, then curtains, then the room's own wall. An early
// return hides what would follow, so curtains also cover panels and windows.
Vec3 Scene::wallMaterial(Face face, float along, float z, float& gloss) const
{
    gloss = 0.0f;
    const bool dead = surface == 0, natural = surface == 1;
    const float wallLength = face == Face::BackWall ? size.x : size.y;

    // A dark skirting board where every wall meets the floor.
    if (z < 0.07f)
        return scale(rgb(38, 34, 32), 0.9f + 0.2f * noise::value(along * 20, z * 20, 20));

    // Curtains along part of the wall in dead rooms, bigger rooms.
    if (dead && room >= 1 && along > wallLength * 0.55f && z < size.z - 0.25f)
    {
        // The inner sine shifts the phase, so the folds, 0.22 apart on average, vary in width.
        const float fold = 0.5f + 0.5f * std::sin(along * 2 * kPi / 0.22f + 1.3f * std::sin(along * 3.1f));
        const Vec3 cloth = room == 3 ? rgb(96, 36, 40) : rgb(52, 58, 78);
        return scale(cloth, 0.55f + 0.45f * fold);
    }

    switch (room)
    {
    case 0:
    case 1:
    {
        const Vec3 paint = room == 0 ? rgb(176, 170, 160) : rgb(196, 188, 174);
        const bool margin = along < 0.12f || along > wallLength - 0.12f; // panels stop short of the corners
        // Dead panels fill the wall's height above the skirting; natural ones leave bare paint
        // below 0.5 and in the top 0.3.
        if (!margin && (dead || (natural && z > 0.5f && z < size.z - 0.3f)))
        {
            // Absorber panels: foam wedges in the booth, fabric elsewhere.
            const float pw = room == 0 ? 0.6f : 1.2f, ph = room == 0 ? 0.6f : 0.9f;
            const float fa = fract(along / pw), fz = fract((z - 0.3f) / ph);
            const bool gapLine = fa < 0.03f || fz < 0.04f;
            if (room == 0)
            {
                if (gapLine)
                    return rgb(30, 30, 34);
                // The absolute sine peaks four times per 0.6 panel, a ridge every 0.15, with
                // brightness from 0.6 to 1.
                const float wedge = 0.6f +
                                    0.4f * std::abs(std::sin(((int)(along / pw) + (int)(z / ph)) % 2 ? fa * kPi * 4
                                                                                                     : fz * kPi * 4));
                return scale(dead ? rgb(64, 66, 74) : rgb(70, 84, 104), wedge);
            }
            if (gapLine)
                return scale(paint, 0.8f);
            const Vec3 fabric = natural ? rgb(150, 110, 70) : rgb(70, 80, 98);
            return scale(fabric, 0.85f + 0.2f * noise::value(along * 80, z * 80, 21));
        }
        return scale(paint, 0.93f + 0.1f * noise::fbm(along * 3, z * 3, 22));
    }
    case 2:
    {
        // Passing z as the plank direction makes the boards stand upright.
        Vec3 c = planks(z + along * 0.0f, along, 0.12f, rgb(186, 134, 84), rgb(118, 78, 46), 23, gloss, 0.25f);
        if (surface == 2)
            gloss = 0.45f;
        return c;
    }
    case 3:
        gloss = surface == 2 ? 0.2f : 0.05f;
        return blocks(along, z, 0.42f, 0.8f, rgb(164, 152, 132), rgb(96, 90, 80), 24);
    default:
    {
        // Concrete with formwork lines; high windows in the upper band.
        const float winBottom = size.z - 2.6f, winTop = size.z - 0.7f;
        // pos repeats every 3.5 along the wall; the window fills 0.7 to 2.8, three panes of 0.7.
        const float bay = 3.5f, pos = fract(along / bay) * bay;
        if (z > winBottom && z < winTop && pos > 0.7f && pos < bay - 0.7f)
        {
            const bool mullion = std::abs(fract((pos - 0.7f) / 0.7f) - 0.5f) > 0.46f ||
                                 std::abs(fract((z - winBottom) / 0.63f) - 0.5f) > 0.45f;
            if (mullion)
                return rgb(40, 44, 50);
            // These factors push the colour above 1 in linear light; finish compresses it and
            // clips what is still too bright.
            return scale(rgb(230, 236, 242), surface == 0 ? 1.6f : 3.2f); // daylight
        }
        if (dead && z > 0.8f && z < 2.6f && fract(along / 2.0f) > 0.15f && fract(along / 2.0f) < 0.85f)
            return scale(rgb(62, 70, 86), 0.9f + 0.15f * noise::value(along * 60, z * 60, 25));
        Vec3 c = scale(rgb(150, 148, 142), 0.78f + 0.35f * noise::fbm(along * 0.7f, z * 0.7f, 26));
        if (std::abs(fract(z / 1.2f) - 0.5f) > 0.497f || std::abs(fract(along / 2.4f) - 0.5f) > 0.498f)
            c = scale(c, 0.75f);
        return c;
    }
    }
}

Vec3 Scene::ceilingMaterial(const Vec3& p) const
{
    switch (room)
    {
    case 0:
    case 1:
    {
        const bool grid = std::abs(fract(p.x / 0.6f) - 0.5f) > 0.48f || std::abs(fract(p.y / 0.6f) - 0.5f) > 0.48f;
        return grid ? rgb(120, 120, 120)
                    : scale(rgb(210, 208, 204), 0.9f + 0.1f * noise::value(p.x * 50, p.y * 50, 31));
    }
    // 0.12 * 0.3 = 0.036 on either side of each multiple of 0.3 is dark, a strip 0.072 wide.
    case 2: return std::abs(fract(p.x / 0.3f) - 0.5f) > 0.38f ? rgb(70, 46, 28) : rgb(150, 108, 70);
    case 3: return blocks(p.x, p.y, 0.5f, 0.9f, rgb(140, 130, 114), rgb(90, 84, 74), 32);
    default:
        if (std::abs(fract(p.x / 2.5f) - 0.5f) > 0.47f)
            return rgb(40, 42, 46); // steel beams
        return scale(rgb(120, 122, 124), 0.8f + 0.2f * std::abs(std::sin(p.y * kPi / 0.15f)));
    }
}

Vec3 Scene::material(Face face, const Vec3& p, float& gloss) const
{
    switch (face)
    {
    case Face::Floor: return floorMaterial(p, gloss);
    case Face::Ceiling: gloss = 0; return ceilingMaterial(p);
    case Face::BackWall:
    case Face::FrontWall: return wallMaterial(Face::BackWall, p.x, p.z, gloss);
    case Face::RightWall:
    // Side walls are measured from the y = D end, so along is greatest at the back wall. Curtains
    // past 55 % of the length therefore hang at the back of the room, and on the right they meet
    // the back wall's own in the corner x = W, y = 0.
    case Face::LeftWall: return wallMaterial(Face::RightWall, size.y - p.y, p.z, gloss);
    }
    return {};
}

float Scene::occlusion(const Vec3& p) const
{
    // Soft darkening into the room's edges and corners.
    auto edge = [](float d) { return 1.0f - 0.45f * std::exp(-d / 0.45f); };
    const float dx = std::min(p.x, size.x - p.x), dy = std::min(p.y, size.y - p.y), dz = std::min(p.z, size.z - p.z);
    // A distance below 0.001 means the point lies on that very surface, which must not darken
    // itself; 1e3 makes its factor 1. Otherwise the factor starts near 0.55 at the edge and
    // reaches about 0.83 at 0.45 away.
    const float a = edge(dx < 1e-3f ? 1e3f : dx), b = edge(dy < 1e-3f ? 1e3f : dy), c = edge(dz < 1e-3f ? 1e3f : dz);
    return a * b * c;
}

float Scene::light(Face face, const Vec3& p, float gloss) const
{
    // A soft overhead light over the room's middle and even sky light; dead rooms are dimmer.
    const Vec3 lamp { size.x * 0.55f, size.y * 0.45f, size.z * 0.92f };
    const Vec3 n = face == Face::Floor       ? Vec3 { 0, 0, 1 }
                   : face == Face::Ceiling   ? Vec3 { 0, 0, -1 }
                   : face == Face::BackWall  ? Vec3 { 0, 1, 0 }
                   : face == Face::RightWall ? Vec3 { -1, 0, 0 }
                   : face == Face::LeftWall  ? Vec3 { 1, 0, 0 }
                                             : Vec3 { 0, -1, 0 };
    Vec3 l { lamp.x - p.x, lamp.y - p.y, lamp.z - p.z };
    const float dist = std::sqrt(l.x * l.x + l.y * l.y + l.z * l.z);
    const float cosine = std::max(0.0f, (l.x * n.x + l.y * n.y + l.z * n.z) / std::max(dist, 1e-3f));
    const float reach = std::max(size.x, size.y) * 0.9f;
    const float direct = cosine / (1.0f + (dist * dist) / (reach * reach));
    const float ambient = face == Face::Ceiling ? 0.22f : 0.32f;
    const float level = surface == 0 ? 0.75f : surface == 1 ? 0.95f : 1.1f;
    // Hard, smooth floors show a broad sheen of the light.
    float sheen = 0.0f;
    if (gloss > 0 && face == Face::Floor)
    {
        const float d2 = ((p.x - lamp.x) * (p.x - lamp.x) + (p.y - lamp.y) * (p.y - lamp.y)) / (reach * reach * 0.08f);
        sheen = gloss * 0.5f * std::exp(-d2);
    }
    // sheen is added after level and occlusion, so dead rooms and corners don't dim it; gloss 0.7
    // right below the lamp adds 0.35.
    return level * (ambient + 0.9f * direct) * occlusion(p) + sheen;
}

Vec3 Scene::shade(Face face, const Vec3& p) const
{
    float gloss = 0.0f;
    const Vec3 base = material(face, p, gloss);
    const float l = light(face, p, gloss);
    Vec3 tint = surface == 0   ? Vec3 { 1.06f, 0.98f, 0.88f }
                : surface == 2 ? Vec3 { 0.96f, 1.0f, 1.06f }
                               : Vec3 { 1, 1, 1 };
    return { base.x * l * tint.x, base.y * l * tint.y, base.z * l * tint.z };
}

Vec3 Scene::outside(float belowHorizon) const
{
    // An input of 0 gives t = 0.5, and t saturates at -250 and 250.
    const float t = clamp01(belowHorizon / 500.0f + 0.5f);
    return mix(rgb(16, 19, 28), rgb(8, 9, 13), t);
}

Vec3 Scene::finish(Vec3 c, float u, float v, int px, int py) const
{
    const float du = u - 0.5f, dv = v - 0.55f;
    const float vignette = 1.0f - 0.35f * (du * du + dv * dv) * 2.2f;
    // The pixel position seeds the grain, which is at most 0.006 either way and equal in all three
    // channels.
    const float grain = (noise::hash(px, py, 99) - 0.5f) * 0.012f;
    auto tone = [&](float x) {
        x *= vignette * 1.15f;
        // An x of 1 becomes 0.74 and about 1.54 becomes 1, so where the vignette is 1 an input
        // near 1.34 reaches white.
        x = x / (1.0f + 0.35f * x); // soft shoulder
        return clamp01(std::pow(std::max(x, 0.0f), 1.0f / 2.2f) + grain);
    };
    return { tone(c.x), tone(c.y), tone(c.z) };
}
} // namespace artwork
