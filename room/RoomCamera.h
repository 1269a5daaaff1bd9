#pragma once
#include "engine/Geometry.h"

#include <juce_graphics/juce_graphics.h>

#include <optional>

// The room view's fixed camera: behind the corner (0, D), looking along the diagonal to the far corner
// (W, 0). The room photographs are rendered through it and the room view projects through it.
struct RoomCamera
{
    juce::Point<float> pos;   // on the floor plan, metres
    float eye;                // eye height, metres
    juce::Point<float> fwd;   // unit viewing direction on the floor plan
    juce::Point<float> right; // unit direction to the camera's right
    float focal;              // pixels
    float cx;                 // screen x of the viewing axis
    float horizonY;           // screen y of the horizon
    juce::Rectangle<float> img, viewArea;

    // The camera for a view of width x height pixels showing the room with the given index.
    static RoomCamera make(const RoomGeometry& g, int room, float width, float height);

    // Distance along the viewing direction of a floor position, at least 0.05 m.
    float depthOf(juce::Point<float> floor) const;
    // Screen position of a point above the floor position at height z.
    juce::Point<float> project(juce::Point<float> floor, float z = 0.0f) const;
    // The floor position under a screen point, or none too close to the horizon.
    std::optional<juce::Point<float>> floorAt(juce::Point<float> screen) const;

    // Picture height (fraction of the picture) at which each room's far floor corner lies.
    static float cornerY(int room);
};
