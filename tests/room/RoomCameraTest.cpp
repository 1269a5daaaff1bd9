#include "Fixture.h"
#include "room/RoomCamera.h"

#include <gtest/gtest.h>

TEST(RoomCamera, StudioAtTheViewsNaturalSize)
{
    Rig rig;
    const auto g = rig->geo();
    const auto c = RoomCamera::make(g, 1, 884, 400);
    EXPECT_EQ(c.viewArea, juce::Rectangle<float>(10, 6, 864, 388));
    EXPECT_NEAR(c.img.getY(), -122.56f, 0.01f);
    EXPECT_FLOAT_EQ(c.img.getHeight(), 576.0f);
    EXPECT_FLOAT_EQ(c.pos.x, -2.1f);
    EXPECT_FLOAT_EQ(c.pos.y, 6.5f);
    EXPECT_FLOAT_EQ(c.eye, 1.5f);
    EXPECT_NEAR(c.focal, 547.2f, 1e-3f);
    EXPECT_FLOAT_EQ(c.cx, 442.0f);
    EXPECT_NEAR(c.horizonY, 166.92f, 0.01f);

    struct Point
    {
        float x, y, sx, sy;
    };
    for (const auto& p : { Point { 7, 0, 442, 240.32f }, Point { 3.5f, 2.5f, 442, 286.19f }, Point { 3.5f, 1.5f, 382.34f, 276.9f } })
    {
        const auto s = c.project({ p.x, p.y });
        EXPECT_NEAR(s.x, p.sx, 0.02f) << p.x << ", " << p.y;
        EXPECT_NEAR(s.y, p.sy, 0.02f) << p.x << ", " << p.y;
    }
    EXPECT_NEAR(c.project({ 0, 0 }).x, 36.24f, 0.02f);
    EXPECT_NEAR(c.project({ 7, 5 }).x, 710.99f, 0.02f);
    EXPECT_NEAR(c.depthOf({ 3.5f, 2.5f }), 6.88f, 0.01f);

    const auto back = c.floorAt(c.project({ 3.5f, 1.5f }));
    ASSERT_TRUE(back.has_value());
    EXPECT_NEAR(back->x, 3.5f, 1e-3f);
    EXPECT_NEAR(back->y, 1.5f, 1e-3f);
    EXPECT_FALSE(c.floorAt({ 442, 100 }).has_value() && c.horizonY + 4 > c.viewArea.getBottom() - 4);
}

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
