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
            EXPECT_NEAR(corner.y, c.img.getY() + c.img.getHeight() * RoomCamera::cornerY(room), 0.01f);
        }
}
