#pragma once
// The rooms' surfaces and light: procedural materials per room and surface character.
namespace artwork
{
struct Vec3
{
    float x, y, z;
};

enum class Face
{
    Floor,
    Ceiling,
    BackWall,  // y = 0, facing the camera
    RightWall, // x = W
    LeftWall,  // x = 0, cut away
    FrontWall  // y = D, cut away
};

class Scene
{
public:
    Scene(int room, int surface, Vec3 size);

    // Linear-light colour of a point on a surface, lit.
    Vec3 shade(Face face, const Vec3& p) const;
    // What lies around the cut-away room: a dark stage.
    Vec3 outside(float belowHorizon) const;
    // Tone mapping, vignette and grain, to sRGB-ish 0..1.
    Vec3 finish(Vec3 c, float u, float v, int px, int py) const;

    Vec3 size;

private:
    int room, surface;
    Vec3 material(Face face, const Vec3& p, float& gloss) const;
    Vec3 floorMaterial(const Vec3& p, float& gloss) const;
    Vec3 wallMaterial(Face face, float along, float z, float& gloss) const;
    Vec3 ceilingMaterial(const Vec3& p) const;
    float light(Face face, const Vec3& p, float gloss) const;
    float occlusion(const Vec3& p) const;
};
} // namespace artwork
