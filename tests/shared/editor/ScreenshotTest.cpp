// Renders the Room's panel as a user sees it, writes the pictures for a person to look at, and checks
// a few pixels against the palette.
#include "Fixture.h"
#include "room/RoomPanel.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(Screenshot, RoomPanelAtRestAndWithTheMeterHalfFull)
{
    RoomProcessor proc;
    auto panel = makeRoomPanel(proc);
    panel->timerCallback();
    const auto rest = snapshot(*panel);
    savePicture(rest, "room-panel-rest.png");
    EXPECT_EQ(rest.getWidth(), 884);
    EXPECT_EQ(rest.getHeight(), 544);
    EXPECT_TRUE(pixelIs(rest, 100, 30, qx::kBg));     // left column, above the logo
    EXPECT_TRUE(pixelIs(rest, 849, 300, qx::kPanel)); // empty meter trough
    // The first section's rule: cyan at alpha 0x59 over the background.
    EXPECT_TRUE(nearColour(rest.getPixelAt(300, 71),
                           juce::Colour(qx::kBg).interpolatedWith(juce::Colour(qx::kCyan), 0x59 / 255.0f).getARGB()));

    proc.outputMeterDb = -30.0f; // half of the 60 dB scale
    setPlain(proc, "bypass", 1);
    panel->timerCallback();
    const auto half = snapshot(*panel);
    savePicture(half, "room-panel-meter-half.png");
    EXPECT_TRUE(pixelIs(half, 849, 66 + 452 - 40, qx::kCyan)); // the bar rises from the bottom...
    EXPECT_TRUE(pixelIs(half, 849, 66 + 40, qx::kPanel));      // ...half way
    EXPECT_TRUE(pixelIs(half, 708 + 94, 11 + 12, qx::kBlue));  // the lit bypass button
}

TEST(Screenshot, NeonBackdropIsCachedAtDoubleResolution)
{
    RoomProcessor proc;
    std::unique_ptr<qx::Editor> plain = makeRoomPanel(proc);
    EXPECT_FALSE(static_cast<bool>(plain->backdrop));
    EXPECT_FALSE(plain->backdropCache.isValid());

    setenv("QX_NEON", "", 1);
    auto neon = makeRoomPanel(proc);
    unsetenv("QX_NEON");
    ASSERT_TRUE(static_cast<bool>(neon->backdrop));
    const auto image = snapshot(*neon);
    savePicture(image, "room-panel-neon.png");
    EXPECT_EQ(neon->backdropCache.getWidth(), 2 * 884);
    EXPECT_EQ(neon->backdropCache.getHeight(), 2 * 544);
    const auto cached = neon->backdropCache.getPixelData();
    snapshot(*neon);
    EXPECT_EQ(neon->backdropCache.getPixelData(), cached);           // drawn once per size
    EXPECT_TRUE(pixelIs(image, 400, 540, qx::kBg));                  // the bottom edge fades into the panel colour
    EXPECT_FALSE(nearColour(image.getPixelAt(870, 20), qx::kBg, 2)); // a glow in the top right corner
}

TEST(Screenshot, CloseUpOfControlStates)
{
    RoomProcessor proc;
    auto panel = makeRoomPanel(proc);
    setPlain(proc, "crush", 70);
    setPlain(proc, "hcbyp", 1);
    setPlain(proc, "align", 1);
    setPlain(proc, "mics", 1); // dims the pattern button
    panel->timerCallback();
    const auto full = snapshot(*panel, 2.0f);
    const auto closeUp = full.getClippedImage({ 2 * 190, 2 * (48 + 332), 2 * 624, 2 * 156 });
    savePicture(closeUp, "room-panel-controls-sound.png");
    savePicture(full.getClippedImage({ 2 * 190, 2 * 48, 2 * 624, 2 * 330 }), "room-panel-controls-room-mics.png");

    const auto* crush = panel->controlFor("crush");
    const auto centre = crush->knob->getBounds().getCentre();
    // The crush knob's value arc is orange: somewhere on its ring at the lower left lies an orange pixel.
    bool orangeArc = false;
    for (int dx = -40; dx <= 0 && !orangeArc; ++dx)
        for (int dy = 0; dy <= 40 && !orangeArc; ++dy)
            orangeArc = nearColour(full.getPixelAt(2 * (centre.x + dx), 2 * (centre.y + dy)), qx::kOrange, 20);
    EXPECT_TRUE(orangeArc);
    // The bypassed high cut's link button is lit blue.
    const auto hc = panel->controlFor("highcut")->button->getBounds();
    // (Its face is a gradient around the lit colour, so the check allows for that.)
    EXPECT_TRUE(nearColour(full.getPixelAt(2 * (hc.getX() + 4), 2 * (hc.getY() + 10)), qx::kBlue, 24));
}

TEST(Screenshot, KnobTextBoxesHaveNoOutline)
{
    RoomProcessor proc;
    auto panel = makeRoomPanel(proc);
    int boxes = 0;
    for (auto* child : panel->controlFor("size")->knob->getChildren())
        if (auto* box = dynamic_cast<juce::Label*>(child))
        {
            ++boxes;
            EXPECT_EQ(box->findColour(juce::Label::outlineColourId), juce::Colours::transparentBlack);
            EXPECT_EQ(box->findColour(juce::Label::textColourId), juce::Colour(qx::kCream));
        }
    EXPECT_EQ(boxes, 1);
}
