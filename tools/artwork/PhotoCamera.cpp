/*
 * Builds the camera for a room, maps its view pixels to photograph pixels and reads full-size room
 * dimensions from the table.
 */
#include "tools/artwork/PhotoCamera.h"

namespace artwork
{
PhotoCamera PhotoCamera::forRoom(const RoomGeometry& g, int room)
{
    return { RoomCamera::make(g, room, (float)kPhotoWidth + 20.0f, 400.0f) };
}

juce::Point<float> PhotoCamera::toPhoto(juce::Point<float> s) const
{
    // The picture's corner becomes (0, 0); the axes scale separately.
    return { (s.x - cam.img.getX()) * (float)kPhotoWidth / cam.img.getWidth(),
             (s.y - cam.img.getY()) * (float)kPhotoHeight / cam.img.getHeight() };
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

} // namespace artwork
