#include "tools/artwork/Cutouts.h"
#include "tools/artwork/PhotoCamera.h"
#include "tools/artwork/SceneFile.h"

#include <gtest/gtest.h>

// The renderer frames each photograph from the exported numbers alone: a level pinhole at the camera's
// position, looking along fwd. Built from them, it must project exactly as the room view does.
TEST(ArtworkPipeline, ExportedCamerasProjectAsTheRoomView)
{
    const auto scene = juce::JSON::parse(artwork::sceneDescription());
    ASSERT_EQ((int)scene["photoWidth"], artwork::kPhotoWidth);
    const auto* rooms = scene["rooms"].getArray();
    ASSERT_NE(rooms, nullptr);
    ASSERT_EQ(rooms->size(), 5);
    for (const auto& room : *rooms)
    {
        SCOPED_TRACE(room["name"].toString().toStdString());
        const auto& c = room["camera"];
        const double fx = c["fwdX"], fy = c["fwdY"];
        const double rx = -fy, ry = fx; // the camera's right on the floor plan (x across, y towards the camera)
        const auto* checks = room["checks"].getArray();
        ASSERT_NE(checks, nullptr);
        ASSERT_GE(checks->size(), 6);
        for (const auto& p : *checks)
        {
            const double dx = (double)p["x"] - (double)c["x"], dy = (double)p["y"] - (double)c["y"];
            const double depth = dx * fx + dy * fy, lateral = dx * rx + dy * ry;
            const double u = (double)c["principalX"] + (double)c["focalPx"] * lateral / depth;
            const double v = (double)c["principalY"] +
                             (double)c["focalPx"] * ((double)c["eye"] - (double)p["z"]) / depth;
            const auto expected = artwork::PhotoCamera::forRoom(artwork::roomAtFullSize(room["index"]), room["index"])
                                      .project(p["x"], p["y"], p["z"]);
            EXPECT_NEAR(u, expected.x, 0.3);
            EXPECT_NEAR(v, expected.y, 0.3);
        }
    }
    // The Studio as the view shows it at its natural size (864-pixel picture, focal 547.2, horizon at 166.92
    // with the picture starting at -122.56), scaled to the 1100-pixel photograph: 696.67 and 368.39 of 733.
    const auto& studio = (*rooms)[1]["camera"];
    EXPECT_NEAR((double)studio["focalPx"], 547.2 * 1100.0 / 864.0, 0.01);
    EXPECT_NEAR((double)studio["principalX"], 550.0, 0.01);
    EXPECT_NEAR((double)studio["principalY"], (166.92 + 122.56) * 733.0 / 576.0, 0.02);
    EXPECT_NEAR((double)studio["x"], -2.1, 1e-5);
    EXPECT_NEAR((double)studio["y"], 6.5, 1e-5);
    EXPECT_NEAR((double)studio["eye"], 1.5, 1e-6);
}

// A render with its object off-centre, surrounded by empty space, is cropped to the object and scaled to
// fill the picture's width or height, standing on the bottom edge.
TEST(ArtworkPipeline, CutoutIsCroppedScaledAndStoodOnTheBottomEdge)
{
    juce::Image render(juce::Image::ARGB, 200, 160, true);
    {
        juce::Graphics g(render);
        g.setColour(juce::Colour(0xff2080c0));
        g.fillRect(40, 30, 60, 100); // the object: 60 x 100, far from every edge
        g.setColour(juce::Colour(0x01ffffff));
        g.fillRect(150, 5, 40, 20); // a faint haze the crop must ignore
    }
    struct Case
    {
        int width, height;
        juce::Rectangle<int> body; // where the object must land
    };
    for (const auto& c :
         { Case { 30, 50, { 0, 0, 30, 50 } }, Case { 60, 50, { 15, 0, 30, 50 } }, Case { 30, 80, { 0, 30, 30, 50 } } })
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const auto out = artwork::fitCutout(render, c.width, c.height);
        ASSERT_EQ(out.getWidth(), c.width);
        ASSERT_EQ(out.getHeight(), c.height);
        for (int v = 0; v < c.height; ++v)
            for (int u = 0; u < c.width; ++u)
            {
                const auto px = out.getPixelAt(u, v);
                if (c.body.contains(u, v))
                {
                    ASSERT_EQ(px.getAlpha(), 255) << u << ", " << v;
                    EXPECT_NEAR(px.getBlue(), 0xc0, 1);
                    EXPECT_NEAR(px.getRed(), 0x20, 1);
                }
                else
                    ASSERT_EQ(px.getAlpha(), 0) << u << ", " << v;
            }
    }
    EXPECT_EQ(artwork::fitCutout(juce::Image(juce::Image::ARGB, 20, 20, true), 10, 10).getPixelAt(5, 9).getAlpha(), 0);
}
