/*
 * Draws the empty room by casting rays: each photograph pixel is mapped into the room view's
 * picture, turned into rays from the camera, and followed to the face where it leaves the room's
 * box, where a Scene gives the colour. The photograph and the view share one camera, so a point
 * projected by the view lands on the same detail here. Throughout, x runs along the width, y along
 * the depth and z up the height, all measured from one corner of the box.
 */
#include "tools/artwork/RoomPhoto.h"

#include "tools/artwork/Materials.h"

#include <cmath>

namespace artwork
{
PhotoCamera PhotoCamera::forRoom(const RoomGeometry& g, int room)
{
    return { RoomCamera::make(g, room, (float)kPhotoWidth + 20.0f, 400.0f) };
}

juce::Point<float> PhotoCamera::toPhoto(juce::Point<float> s) const
{
    // Takes off the picture's origin, then scales each axis on its own, so the picture's left edge
    // becomes 0 and its right edge kPhotoWidth. toScreen is the exact inverse, and the two must
    // change together.
    return { (s.x - cam.img.getX()) * (float)kPhotoWidth / cam.img.getWidth(),
             (s.y - cam.img.getY()) * (float)kPhotoHeight / cam.img.getHeight() };
}

juce::Point<float> PhotoCamera::toScreen(juce::Point<float> p) const
{
    return { cam.img.getX() + p.x * cam.img.getWidth() / (float)kPhotoWidth,
             cam.img.getY() + p.y * cam.img.getHeight() / (float)kPhotoHeight };
}

RoomGeometry roomAtFullSize(int room)
{
    const auto& row = RoomProcessor::room(room);
    RoomGeometry g;
    g.width = row.width;
    g.depth = row.depth;
    g.height = row.height;
    return g;
}

namespace
{
struct Hit
{
    bool inside;
    Face face;
    Vec3 p;
};

// Where a ray through the open near side of the box leaves the room: the far walls, floor or ceiling.
Hit exitPoint(const Vec3& o, const Vec3& d, const Vec3& size)
{
    // The ray is inside the box between its latest entry and its earliest exit over the three
    // axes. Starting tEnter at 0 leaves out what lies behind the camera.
    float tEnter = 0.0f, tExit = 1e30f;
    Face exitFace = Face::Floor;
    const float oc[3] = { o.x, o.y, o.z }, dc[3] = { d.x, d.y, d.z }, sc[3] = { size.x, size.y, size.z };
    for (int a = 0; a < 3; ++a)
    {
        if (std::abs(dc[a]) < 1e-9f)
        {
            // A ray parallel to this pair of planes never crosses them: it misses if it starts
            // outside them, and otherwise the axis sets no limit. This also avoids dividing by
            // nearly zero.
            if (oc[a] < 0 || oc[a] > sc[a])
                return { false, Face::Floor, {} };
            continue;
        }
        float t0 = (0 - oc[a]) / dc[a], t1 = (sc[a] - oc[a]) / dc[a];
        const bool towardsMax = dc[a] > 0;
        if (t0 > t1)
            std::swap(t0, t1);
        tEnter = std::max(tEnter, t0);
        // With a width of 4, a start at x = 1 and d.x = 0.5, t1 is (4 - 1) / 0.5 = 6, and the
        // right wall is the exit unless another axis ends sooner.
        if (t1 < tExit)
        {
            tExit = t1;
            exitFace = a == 0   ? (towardsMax ? Face::RightWall : Face::LeftWall)
                       : a == 1 ? (towardsMax ? Face::FrontWall : Face::BackWall)
                                : (towardsMax ? Face::Ceiling : Face::Floor);
        }
    }
    // The intervals do not overlap, or the whole box lies behind the camera.
    if (tEnter >= tExit)
        return { false, Face::Floor, {} };
    return { true, exitFace, { o.x + d.x * tExit, o.y + d.y * tExit, o.z + d.z * tExit } };
}
} // namespace

juce::Image renderRoomPhoto(int room, int surface)
{
    const auto g = roomAtFullSize(room);
    const auto camera = PhotoCamera::forRoom(g, room);
    const auto& c = camera.cam;
    const Scene scene(room, surface, { g.width, g.depth, g.height });

    juce::Image image(juce::Image::RGB, kPhotoWidth, kPhotoHeight, false);
    // The image is created uncleared and opened write-only, which works because the loops set
    // every pixel.
    juce::Image::BitmapData pixels(image, juce::Image::BitmapData::writeOnly);
    constexpr int kSamples = 2; // 2 x 2 per pixel
    for (int v = 0; v < kPhotoHeight; ++v)
        for (int u = 0; u < kPhotoWidth; ++u)
        {
            Vec3 sum { 0, 0, 0 };
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                {
                    // Samples sit at 0.25 and 0.75 of the pixel on both axes.
                    const auto s = camera.toScreen(
                        { (float)u + (sx + 0.5f) / kSamples, (float)v + (sy + 0.5f) / kSamples });
                    // Offsets from the view's centre and horizon in units of the focal length.
                    // Screen y grows downwards and z upwards, hence the -b in the direction, which
                    // need not be of unit length because exitPoint only scales it.
                    const float a = (s.x - c.cx) / c.focal, b = (s.y - c.horizonY) / c.focal;
                    const Vec3 origin { c.pos.x, c.pos.y, c.eye };
                    const Vec3 dir { c.fwd.x + a * c.right.x, c.fwd.y + a * c.right.y, -b };
                    const auto hit = exitPoint(origin, dir, scene.size);
                    const Vec3 colour = hit.inside ? scene.shade(hit.face, hit.p) : scene.outside(s.y - c.horizonY);
                    sum = { sum.x + colour.x, sum.y + colour.y, sum.z + colour.z };
                }
            const float n = 1.0f / (kSamples * kSamples);
            Vec3 colour { sum.x * n, sum.y * n, sum.z * n };
            // Finishing runs once on the averaged pixel, not on each sample.
            colour = scene.finish(colour, (float)u / kPhotoWidth, (float)v / kPhotoHeight, u, v);
            pixels.setPixelColour(u, v, juce::Colour::fromFloatRGBA(colour.x, colour.y, colour.z, 1.0f));
        }
    return image;
}
} // namespace artwork
