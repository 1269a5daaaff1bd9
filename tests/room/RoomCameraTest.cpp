/*
 * Checks RoomCamera in both directions: project() must put the far floor corner at the intended
 * place in the picture, and floorAt() must turn view points into finite floor positions or none.
 * Both tests build the camera with make() from a room geometry and a view size.
 */
#include "room/RoomCamera.h"
#include "Fixture.h"

#include <gtest/gtest.h>

TEST(RoomCamera, FarCornerIsCentredAtItsRoomsHeightWhateverTheSize)
{
    for (int room = 0; room < 5; ++room)
        for (float size : { 75.0f, 100.0f, 135.0f })
        {
            Rig rig;
            rig.set("room", (float)room);
            rig.set("size", size);
            const auto g = rig->geo();
            const auto c = RoomCamera::make(g, room, 884, 400);
            const auto corner = c.project({ g.width, 0 });
            EXPECT_NEAR(corner.x, c.cx, 1e-3f);
            // cornerY() is a fraction of the picture's height, so it is scaled by that height and
            // offset by the picture's top.
            EXPECT_NEAR(corner.y, c.img.getY() + c.img.getHeight() * RoomCamera::cornerY(room), 0.01f);
        }
}

// A click maps back to the floor only where a floor is there to be seen: never to a position that is not a
// number, however small the view.
TEST(RoomCamera, FloorUnderAPointIsAPositionOrNone)
{
    const auto g = geometryAt({});
    struct Case
    {
        float width, height;
        bool seesFloor;
    };
    for (const auto& k : { Case { 884, 400, true }, Case { 0, 0, false }, Case { 20, 12, false },
                           Case { 3, 900, false }, Case { 884, 0, true } })
    {
        SCOPED_TRACE(juce::String(k.width) + "x" + juce::String(k.height));
        const auto c = RoomCamera::make(g, 1, k.width, k.height);
        bool any = false;
        // The 25 sample points reach 50 pixels beyond the view, so a view of no height can still
        // find floor.
        for (float x : { -50.0f, 0.0f, 1.0f, 0.5f * k.width, k.width + 50.0f })
            for (float y : { -50.0f, 0.0f, 2.0f, 0.9f * k.height, k.height + 50.0f })
                if (const auto at = c.floorAt({ x, y }))
                {
                    EXPECT_TRUE(std::isfinite(at->x) && std::isfinite(at->y)) << x << ", " << y;
                    any = true;
                }
        EXPECT_EQ(any, k.seesFloor);
    }
}
