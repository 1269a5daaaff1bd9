/*
 * Gathers the rooms, their cameras, the surface names and the cut-outs into one JSON object.
 * sceneDescription builds an entry per room through roomEntry, which takes its dimensions and
 * camera from the same functions as the room photograph, so the two agree on the framing.
 */
#include "tools/artwork/SceneFile.h"

#include "tools/artwork/Cutouts.h"
#include "tools/artwork/PhotoCamera.h"

namespace artwork
{
// Indexed by room number, as kSurfaceFile is by surface number; reordering either would attach
// names to the wrong entries.
const char* const kRoomFile[5] = { "booth", "studio", "wood", "stone", "warehouse" };
const char* const kSurfaceFile[3] = { "dead", "natural", "live" };

namespace
{
juce::var object(std::initializer_list<std::pair<const char*, juce::var>> fields)
{
    // The var returned below holds the reference that keeps this object alive, so nothing deletes
    // it here.
    auto* o = new juce::DynamicObject();
    for (const auto& [name, value] : fields)
        o->setProperty(name, value);
    return juce::var(o);
}

juce::var roomEntry(int room)
{
    const auto g = roomAtFullSize(room);
    const auto camera = PhotoCamera::forRoom(g, room);
    const auto& c = camera.cam;
    const auto principal = camera.principalPoint();
    juce::Array<juce::var> checks;
    // Three corners of the floor plan and one point inside it, each at floor level and at half
    // height, make eight checks. In a room 4 wide and 5 deep the inner point is (2, 1.5).
    for (const auto& p :
         { juce::Point<float>(g.width, 0), { 0, 0 }, { g.width, g.depth }, { 0.5f * g.width, 0.3f * g.depth } })
        for (const float z : { 0.0f, 0.5f * g.height })
        {
            // u and v are photograph pixels, as project ends in toPhoto; x, y and z stay in room
            // units.
            const auto at = camera.project(p.x, p.y, z);
            checks.add(object({ { "x", p.x }, { "y", p.y }, { "z", z }, { "u", at.x }, { "v", at.y } }));
        }
    return object({ { "index", room },
                    { "name", kRoomFile[room] },
                    { "width", g.width },
                    { "depth", g.depth },
                    { "height", g.height },
                    { "cornerY", RoomCamera::cornerY(room) },
                    { "camera", object({ { "x", c.pos.x },
                                         { "y", c.pos.y },
                                         { "eye", c.eye },
                                         { "fwdX", c.fwd.x },
                                         { "fwdY", c.fwd.y },
                                         { "focalPx", camera.focalPx() },
                                         { "principalX", principal.x },
                                         { "principalY", principal.y } }) },
                    { "checks", checks } });
}
} // namespace

juce::String sceneDescription()
{
    juce::Array<juce::var> rooms, objects;
    // Added in room order, so an entry's place in the array equals its "index".
    for (int room = 0; room < 5; ++room)
        rooms.add(roomEntry(room));
    for (const auto& c : cutouts())
        objects.add(object({ { "file", c.file }, { "width", c.width }, { "height", c.height } }));
    juce::Array<juce::var> surfaces;
    for (const auto* s : kSurfaceFile)
        surfaces.add(s);
    return juce::JSON::toString(object({ { "photoWidth", kPhotoWidth },
                                         { "photoHeight", kPhotoHeight },
                                         { "surfaces", surfaces },
                                         { "rooms", rooms },
                                         { "cutouts", objects } }));
}
} // namespace artwork
