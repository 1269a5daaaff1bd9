#pragma once
#include <juce_core/juce_core.h>

namespace artwork
{
extern const char* const kRoomFile[5];    // "booth" ... "warehouse", as in the picture names
extern const char* const kSurfaceFile[3]; // "dead", "natural", "live"

// What the path tracer needs to know, in JSON: each room's size and the camera that frames its photograph
// (with points it must land where the room view projects them), and the cut-outs' names and sizes.
juce::String sceneDescription();
} // namespace artwork
