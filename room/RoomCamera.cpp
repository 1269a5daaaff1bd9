/*
 * Maps floor-plan metres to screen pixels and back through one pinhole camera. make() derives
 * every value from the room and the view size; project() scales the offsets from the viewing axis
 * by focal length over depth, and floorAt() undoes that for height zero, so the two must change
 * together.
 */
#include "room/RoomCamera.h"

#include <algorithm>
#include <cmath>

float RoomCamera::cornerY(int room)
{
    static const float cornerY[5] = { 0.65f, 0.63f, 0.6f, 0.64f, 0.61f };
    return cornerY[std::clamp(room, 0, 4)];
}

RoomCamera RoomCamera::make(const RoomGeometry& g, int room, float width, float height)
{
    RoomCamera c;
    c.viewArea = { 10.0f, 6.0f, std::max(width - 20.0f, 0.0f), std::max(height - 12.0f, 0.0f) };
    const float aw = c.viewArea.getWidth(), ah = c.viewArea.getHeight();
    const float ih = aw / 1.5f;
    c.img = { 10.0f, 6.0f + 0.5f * ah - 0.56f * ih, aw, ih };
    const float W = g.width, D = g.depth;
    const float diag = std::sqrt(W * W + D * D);
    c.fwd = { W / diag, -D / diag };
    c.right = { D / diag, W / diag };
    c.pos = { -0.3f * W, 1.3f * D };
    c.focal = 0.95f * ih;
    c.cx = 0.5f * aw + 10.0f;
    c.eye = std::min(g.height - 0.3f, 1.5f);
    // The far corner (W, 0) lies 1.3 * diag straight ahead of pos, so its floor point projects
    // focal * eye / (1.3 * diag) below the horizon; subtracting that puts it exactly at
    // cornerY(room) in the picture.
    c.horizonY = c.img.getY() + ih * cornerY(room) - c.focal * c.eye / (1.3f * diag);
    return c;
}

float RoomCamera::depthOf(juce::Point<float> floor) const
{
    const auto d = floor - pos;
    return std::max(d.x * fwd.x + d.y * fwd.y, 0.05f);
}

juce::Point<float> RoomCamera::project(juce::Point<float> floor, float z) const
{
    const auto d = floor - pos;
    const float depth = depthOf(floor);
    const float lateral = d.x * right.x + d.y * right.y;
    return { cx + focal * lateral / depth, horizonY + focal * (eye - z) / depth };
}

std::optional<juce::Point<float>> RoomCamera::floorAt(juce::Point<float> screen) const
{
    if (!(focal > 0.0f)) // a view too small to have a focal length
        return std::nullopt;
    const float py = std::max(horizonY + 4.0f, std::min(screen.y, viewArea.getBottom() - 4.0f));
    const float r = (py - horizonY) / focal;
    // Written this way round it also turns away NaN; the limit caps depth at 100 times the eye
    // height, 150 m for 1.5 m.
    if (!(r >= 0.01f))
        return std::nullopt;
    const float depth = eye / r;
    const float a = (screen.x - cx) / focal;
    const auto floor = pos + (fwd + right * a) * depth;
    if (!std::isfinite(floor.x) || !std::isfinite(floor.y))
        return std::nullopt;
    return floor;
}
