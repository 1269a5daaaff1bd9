/*
 * Decodes the pictures built into the program and checks them in two ways. One test walks the room
 * resource list and pins names, pixel sizes, transparency and total weight; the other compares the
 * room photographs with the points where PhotoCamera projects their corners and floor lines. Both
 * load room and object images through picture(), so a resource that is missing or cannot be
 * decoded shows up as an invalid image. The measurements are split likewise: seeThroughShare()
 * judges the cut-out objects, strongestStep() finds edges in the photographs.
 */
#include "room/RoomCamera.h"
#include "tools/artwork/PhotoCamera.h"

#include <BinaryData.h>
#include <RoomData.h>
#include <gtest/gtest.h>

#include <map>

namespace
{
juce::Image picture(const char* name)
{
    int size = 0;
    const char* data = RoomData::getNamedResource(name, size);
    return data != nullptr ? juce::ImageFileFormat::loadFrom(data, (size_t)size) : juce::Image();
}

float luminance(const juce::Image& image, int u, int v) { return image.getPixelAt(u, v).getPerceivedBrightness(); }

// Where along a scan line the picture steps most sharply in the given direction (brighter ahead for +1,
// darker ahead for -1), comparing four pixels on each side and averaging five pixels across the line.
int strongestStep(const juce::Image& image, juce::Point<int> from, juce::Point<int> along, juce::Point<int> across,
                  int reach, float direction)
{
    // Both ends count, so a side of four positions with five pixels across averages 20 samples,
    // and one stray pixel hardly moves the result.
    auto mean = [&](int k0, int k1) {
        float s = 0;
        int n = 0;
        for (int k = k0; k <= k1; ++k)
            for (int a = -2; a <= 2; ++a)
            {
                const auto p = from + along * k + across * a;
                s += luminance(image, p.x, p.y);
                ++n;
            }
        return s / (float)n;
    };
    // The result is an offset from the starting point, naming the first pixel past the edge: at k,
    // pixels k to k + 3 are weighed against k - 4 to k - 1. Brightness runs from 0 to 1, so a step
    // is at least -1 and even a flat picture replaces the starting value. Ties keep the earliest
    // k, so a flat picture answers -reach, which fails the callers' limit of 2.
    int best = 0;
    float strongest = -1;
    for (int k = -reach; k <= reach; ++k)
        if (const float step = direction * (mean(k, k + 3) - mean(k - 4, k - 1)); step > strongest)
        {
            strongest = step;
            best = k;
        }
    return best;
}
// The share of the object's pixels lying in see-through patches (3 x 3 pixels all partly transparent):
// glass, haze or a soft matte would show the room through the body. Thin stands and strings crossing
// leave a few such patches; a body leaves thousands.
double seeThroughShare(const juce::Image& image)
{
    const juce::Image::BitmapData px(image, juce::Image::BitmapData::readOnly);
    auto partial = [&](int u, int v) {
        const auto a = px.getPixelColour(u, v).getAlpha();
        return a >= 8 && a <= 240;
    };
    int patches = 0, covered = 0;
    for (int v = 0; v < image.getHeight(); ++v)
        for (int u = 0; u < image.getWidth(); ++u)
        {
            covered += px.getPixelColour(u, v).getAlpha() > 0;
            // Border pixels cannot be the centre of a patch, since their 3 x 3 neighbourhood would
            // reach outside the bitmap. A patch is counted at its centre: a 5 x 5 partly
            // transparent area counts 9, while a soft edge two pixels wide counts none.
            bool patch = u > 0 && v > 0 && u < image.getWidth() - 1 && v < image.getHeight() - 1;
            for (int dv = -1; dv <= 1 && patch; ++dv)
                for (int du = -1; du <= 1 && patch; ++du)
                    patch = partial(u + du, v + dv);
            patches += patch;
        }
    // A fully transparent picture has no body to measure and gets the worst share, so it fails the
    // limit instead of dividing by zero.
    return covered > 0 ? (double)patches / covered : 1.0;
}
} // namespace

TEST(Resources, NamesSizesAndLookups)
{
    EXPECT_EQ(RoomData::namedResourceListSize, 27);
    EXPECT_EQ(BinaryData::namedResourceListSize, 1);
    // Strictly ascending order also rules out duplicate names. The std::string wrappers compare
    // the text rather than the pointers.
    for (int i = 1; i < RoomData::namedResourceListSize; ++i)
        EXPECT_LT(std::string(RoomData::namedResourceList[i - 1]), std::string(RoomData::namedResourceList[i]));
    EXPECT_STREQ(RoomData::getNamedResourceOriginalFilename("roomstudionatural_jpg"), "room-studio-natural.jpg");

    // Starts at -1 so that the 0 expected below must have been written by the failed lookup.
    // Resources are found by identifier, not by file name.
    int size = -1;
    EXPECT_EQ(RoomData::getNamedResource("room-studio-natural.jpg", size), nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(RoomData::getNamedResourceOriginalFilename("nope"), nullptr);

    size_t total = 0;
    for (int i = 0; i < RoomData::namedResourceListSize; ++i)
    {
        const std::string name = RoomData::namedResourceList[i];
        SCOPED_TRACE(name);
        // Together with the 15 photographs (5 rooms x 3 surfaces) these 12 objects make up the 27
        // entries expected above. A new object needs its size here and a higher count there.
        static const std::map<std::string, std::pair<int, int>> objectSizes {
            { "objacoustic_png", { 290, 692 } },     { "objamp_png", { 700, 687 } },
            { "objbrass_png", { 379, 700 } },        { "objdrumkit_png", { 700, 549 } },
            { "objmiccondenser_png", { 237, 700 } }, { "objmicdynamic_png", { 373, 700 } },
            { "objmicpencil_png", { 261, 700 } },    { "objmicxycondenser_png", { 298, 700 } },
            { "objmicxydynamic_png", { 309, 700 } }, { "objmicxypencil_png", { 383, 700 } },
            { "objstrings_png", { 305, 700 } },      { "objvocal_png", { 258, 700 } },
        };
        int bytes = 0;
        ASSERT_NE(RoomData::getNamedResource(name.c_str(), bytes), nullptr);
        total += (size_t)bytes;
        const auto image = picture(name.c_str());
        ASSERT_TRUE(image.isValid());
        if (name.rfind("room", 0) == 0)
        {
            EXPECT_EQ(image.getWidth(), 1100);
            EXPECT_EQ(image.getHeight(), 733);
            EXPECT_FALSE(image.hasAlphaChannel());
        }
        else
        {
            // Must come before the at() calls, which would throw for a name not in the table.
            ASSERT_EQ(objectSizes.count(name), 1u);
            EXPECT_EQ(image.getWidth(), objectSizes.at(name).first);
            EXPECT_EQ(image.getHeight(), objectSizes.at(name).second);
            EXPECT_TRUE(image.hasAlphaChannel());
            // Transparent corners, something standing on the bottom edge, and a solid body.
            EXPECT_EQ(image.getPixelAt(0, 0).getAlpha(), 0);
            bool standing = false;
            for (int u = 0; u < image.getWidth() && !standing; ++u)
                standing = image.getPixelAt(u, image.getHeight() - 2).getAlpha() > 128;
            EXPECT_TRUE(standing);
            EXPECT_LT(seeThroughShare(image), 0.01);
        }
    }
    int logoBytes = 0;
    ASSERT_NE(BinaryData::getNamedResource("logo_png", logoBytes), nullptr);
    const auto logo = juce::ImageFileFormat::loadFrom(BinaryData::logo_png, (size_t)BinaryData::logo_pngSize);
    EXPECT_EQ(logo.getWidth(), 360);
    EXPECT_EQ(logo.getHeight(), 360);
    EXPECT_LT(total + (size_t)logoBytes, 6u * 1024 * 1024);
}

TEST(Resources, RoomPhotographsMatchTheCamera)
{
    // The position in this list is the room number given to the camera, so the order must match
    // it; room 1 with surface 1 reads roomstudionatural_jpg.
    const char* rooms[] = { "booth", "studio", "wood", "stone", "warehouse" };
    const char* surfaces[] = { "dead", "natural", "live" };
    for (int room = 0; room < 5; ++room)
        for (int surface = 0; surface < 3; ++surface)
        {
            const auto name = juce::String("room") + rooms[room] + surfaces[surface] + "_jpg";
            SCOPED_TRACE(name.toStdString());
            const auto image = picture(name.toRawUTF8());
            ASSERT_TRUE(image.isValid());
            const auto g = artwork::roomAtFullSize(room);
            const auto camera = artwork::PhotoCamera::forRoom(g, room);
            const auto far = camera.project(g.width, 0, 0).roundToInt();
            const auto left = camera.project(0, 0, 0).roundToInt();
            const auto right = camera.project(g.width, g.depth, 0).roundToInt();
            EXPECT_EQ(far.x, 550);
            EXPECT_NEAR(far.y, artwork::kPhotoHeight * RoomCamera::cornerY(room), 1.0);

            // The side corners: the walls' outer edges stand against the dark outside, straight above them.
            const juce::Point<int> h { 1, 0 }, v { 0, 1 };
            // Scanning left to right, the left wall edge goes from dark to bright (+1) and the
            // right one from bright to dark (-1).
            EXPECT_LE(std::abs(strongestStep(image, { left.x, left.y - 60 }, h, v, 12, 1.0f)), 2) << "left corner";
            EXPECT_LE(std::abs(strongestStep(image, { right.x, right.y - 60 }, h, v, 12, -1.0f)), 2) << "right corner";
            // The floor lines into the far corner, along both far walls: the floor begins below the dark skirting.
            for (const auto& onLine : { juce::Point<float>(g.width - 0.6f, 0), juce::Point<float>(g.width, 0.6f),
                                        juce::Point<float>(0.6f, 0), juce::Point<float>(g.width, g.depth - 0.6f) })
            {
                const auto p = camera.project(onLine.x, onLine.y, 0);
                // Picks the first row whose centre lies on or below the projected line, to agree
                // with strongestStep(): 400.3 gives row 400, 400.7 gives row 401.
                const juce::Point<int> at { juce::roundToInt(p.x), (int)std::ceil(p.y - 0.5f) };
                // Here the scan runs down the picture and averages sideways, the reverse of the
                // corner checks.
                EXPECT_LE(std::abs(strongestStep(image, at, v, h, 6, 1.0f)), 2)
                    << "floor line at " << onLine.x << ", " << onLine.y;
            }
        }
}
