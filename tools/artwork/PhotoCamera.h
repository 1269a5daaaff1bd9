#pragma once
#include "plugin/Processor.h"
#include "room/RoomCamera.h"

#include <juce_graphics/juce_graphics.h>

// The room view's camera as it frames a room photograph: what the path tracer renders through and what the
// photo tests project with.
namespace artwork
{
constexpr int kPhotoWidth = 1100, kPhotoHeight = 733;

// The room view's camera for a view whose picture is kPhotoWidth pixels wide, and the mapping from that
// view's pixels to the photograph's.
struct PhotoCamera
{
    RoomCamera cam;
    static PhotoCamera forRoom(const RoomGeometry& g, int room);
    juce::Point<float> toPhoto(juce::Point<float> screen) const;
    juce::Point<float> project(float x, float y, float z) const { return toPhoto(cam.project({ x, y }, z)); }
    // The pinhole in photograph pixels: focal length and the point straight ahead (the horizon's height).
    float focalPx() const { return cam.focal * (float)kPhotoWidth / cam.img.getWidth(); }
    juce::Point<float> principalPoint() const { return toPhoto({ cam.cx, cam.horizonY }); }
};

// The room's dimensions at size 100 %, from the engine's room table.
RoomGeometry roomAtFullSize(int room);
} // namespace artwork
