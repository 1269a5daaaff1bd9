#pragma once
#include "plugin/Processor.h"
#include "room/RoomCamera.h"

#include <juce_graphics/juce_graphics.h>

// Renders the empty room, seen through the room view's camera, as a photograph.
namespace artwork
{
constexpr int kPhotoWidth = 1100, kPhotoHeight = 733;

// The room view's camera for a view whose picture is kPhotoWidth pixels wide, and the mapping between
// that view's pixels and the photograph's.
struct PhotoCamera
{
    RoomCamera cam;
    static PhotoCamera forRoom(const RoomGeometry& g, int room);
    juce::Point<float> toPhoto(juce::Point<float> screen) const;
    juce::Point<float> toScreen(juce::Point<float> photo) const;
    juce::Point<float> project(float x, float y, float z) const { return toPhoto(cam.project({ x, y }, z)); }
};

// The room's dimensions at size 100 %, from the engine's room table.
RoomGeometry roomAtFullSize(int room);
// room 0..4, surface 0..2, at size 100 %.
juce::Image renderRoomPhoto(int room, int surface);
} // namespace artwork
