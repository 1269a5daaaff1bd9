// Renders the Room's panel as a user sees it, writes the pictures for a person to look at, and checks
// a few pixels against the palette.
#include "Fixture.h"
#include "OpenEditor.h"
#include "room/RoomPanel.h"
#include "shared/editor/ContextMenu.h"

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

namespace
{
// A menu drawn as its window draws it, by the look's own menu methods: the stand-in desktop has no window for it.
juce::Rectangle<int> paintMenu(juce::Graphics& g, const juce::PopupMenu& menu, juce::LookAndFeel& look,
                               juce::Point<int> at)
{
    const juce::PopupMenu::Options options;
    std::vector<std::pair<juce::PopupMenu::Item, int>> items;
    int width = 0, height = 0;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        int w = 0, h = 0;
        look.getIdealPopupMenuItemSizeWithOptions(it.getItem().text, it.getItem().isSeparator, -1, w, h, options);
        items.emplace_back(it.getItem(), h);
        width = std::max(width, w);
        height += h;
    }
    const int border = look.getPopupMenuBorderSizeWithOptions(options);
    const juce::Rectangle<int> area(at.x, at.y, width + 2 * border, height + 2 * border);
    juce::Graphics::ScopedSaveState state(g);
    g.setOrigin(area.getPosition());
    look.drawPopupMenuBackgroundWithOptions(g, area.getWidth(), area.getHeight(), options);
    int y = border;
    for (size_t i = 0; i < items.size(); ++i)
    {
        look.drawPopupMenuItemWithOptions(g, { border, y, width, items[i].second }, i == 1, items[i].first, options);
        y += items[i].second;
    }
    return area;
}
} // namespace

TEST(Screenshot, AKnobsMenuAndItsTypedFieldAsDrawn)
{
    OpenEditor e;
    std::vector<juce::PopupMenu> menus;
    qx::ContextMenu::shown = [&menus](const juce::PopupMenu& m, juce::Component&) { menus.push_back(m); };
    auto& panel = e.panel();
    auto& knob = *panel.controlFor("lowcut")->knob;
    const auto centre = knob.getLocalBounds().getCentre().toFloat();
    const auto right = juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier);
    e.window->mouse(knob, centre, right);
    e.window->mouse(knob, centre, {});
    StandInWindow::settle();
    qx::ContextMenu::shown = nullptr;
    ASSERT_EQ(menus.size(), 1u);

    // The open menu at the pointer, over the panel, its second item under the pointer.
    auto picture = snapshot(panel, 2.0f);
    juce::Rectangle<int> menuArea;
    {
        juce::Graphics g(picture);
        g.addTransform(juce::AffineTransform::scale(2.0f));
        menuArea = paintMenu(g, menus[0], panel.getLookAndFeel(), panel.getLocalPoint(&knob, centre.toInt()));
    }
    savePicture(picture.getClippedImage((menuArea.expanded(60) * 2).getIntersection(picture.getBounds())),
                "knob-menu-low-cut.png");
    EXPECT_TRUE(pixelIs(picture, 2 * menuArea.getX() + 6, 2 * menuArea.getY() + 4, qx::kPanel));

    // Type a Value: the field takes the switch's place; text it cannot read stays, with the reason above.
    for (juce::PopupMenu::MenuItemIterator it(menus[0]); it.next();)
        if (it.getItem().text.startsWith("Type"))
            it.getItem().action();
    StandInWindow::settle();
    for (const char* t = "2,5x"; *t != 0; ++t)
        e.window->press(juce::KeyPress(*t, {}, (juce::juce_wchar)*t));
    e.window->press(juce::KeyPress::returnKey);
    const auto field = panel.controlFor("lowcut")->button->getBounds();
    const auto typed = snapshot(panel, 2.0f);
    savePicture(typed.getClippedImage(field.expanded(70, 50) * 2), "knob-field-low-cut-refused.png");
    // The note's orange edge just above the field.
    bool orange = false;
    for (int y = 2 * (field.getY() - 22); y < 2 * field.getY() && !orange; ++y)
        orange = nearColour(typed.getPixelAt(2 * field.getCentreX(), y), qx::kOrange, 30);
    EXPECT_TRUE(orange);
    EXPECT_EQ(plainValue(e.proc, "lowcut"), 30.0f);
    // The switch's text does not show through the open field: right of what was typed, no light pixel.
    int light = 0;
    for (int x = 2 * (field.getX() + 34); x < 2 * (field.getRight() - 6); ++x)
        for (int y = 2 * field.getCentreY() - 6; y <= 2 * field.getCentreY() + 6; ++y)
            light += typed.getPixelAt(x, y).getBrightness() > 0.5f ? 1 : 0;
    EXPECT_EQ(light, 0);
}
