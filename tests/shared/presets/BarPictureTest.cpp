// The bar with its editing buttons as a user sees it, at 100 and 75 %: pictures for a person to look at, the new
// buttons touching no pixel but their own, and an undo that brings the whole editor back pixel for pixel.
#include "shared/editor/OpenEditor.h"

#include <gtest/gtest.h>

namespace
{
int differingPixels(const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += a.getPixelAt(x, y) != b.getPixelAt(x, y) ? 1 : 0;
    return n;
}
} // namespace

TEST(BarPicture, TheEditingButtonsTakeOnlyTheirOwnPlace)
{
    for (const float scale : { 1.0f, 0.75f })
    {
        SCOPED_TRACE(scale);
        OpenEditor e;
        auto& shell = e.shell();
        shell.scale = scale;
        shell.apply();
        auto& bar = shell.presets;
        bar.choosePreset(2);
        setPlain(e.proc, "size", 120); // edited: the mark shows
        pumpMessages(150);
        const auto shown = snapshot(shell);
        savePicture(shown.getClippedImage({ 0, 0, shell.getWidth(), 26 }).rescaled(2 * shell.getWidth(), 52),
                    scale < 1.0f ? "preset-bar-75.png" : "preset-bar-100.png");

        juce::Rectangle<int> own;
        for (auto* b : { &bar.undoButton, &bar.redoButton, &bar.abButton, &bar.copyButton })
        {
            ASSERT_TRUE(b->isVisible()) << b->getTitle();
            own = own.getUnion(shell.getLocalArea(b, b->getLocalBounds()));
        }
        EXPECT_LT(own.getRight(), shell.scaleButton.getX());
        EXPECT_GT(own.getX(), shell.getLocalArea(&bar.nextButton, bar.nextButton.getLocalBounds()).getRight());
        for (auto* b : { &bar.undoButton, &bar.redoButton, &bar.abButton, &bar.copyButton })
            b->setVisible(false);
        const auto without = snapshot(shell);
        // Only their own rectangle differs: the rest of the bar, the room view and the panel are as before.
        const auto whole = shell.getLocalBounds();
        EXPECT_GT(differingPixels(shown, without, own), 0);
        EXPECT_EQ(differingPixels(shown, without, whole.withRight(own.getX())), 0);
        EXPECT_EQ(differingPixels(shown, without, whole.withLeft(own.getRight())), 0);
        EXPECT_EQ(differingPixels(shown, without, whole.withTop(26)), 0);
    }
}

TEST(BarPicture, UndoBringsTheEditorBackPixelForPixel)
{
    OpenEditor e;
    auto& bar = e.shell().presets;
    e.window->click(bar.nextButton, { 10, 9 }); // the first factory preset
    // Past the preset's second setting, 350 ms after the first: the raise below must not meet it (under the
    // sanitizers it did, and the preset's Size came back over the raised one).
    pumpMessages(500);
    const auto before = snapshot(e.shell());

    auto& size = *e.control("size").knob;
    size.grabKeyboardFocus();
    for (int i = 0; i < 5; ++i)
        e.window->press(juce::KeyPress::upKey);
    pumpMessages(150);
    const auto raised = snapshot(e.shell());
    const auto raisedValues = e.proc.rawValues();
    EXPECT_EQ(bar.presetButton.getButtonText(), "Plimo Drum Bus *");
    EXPECT_GT(differingPixels(before, raised, e.shell().getLocalBounds()), 0);

    e.window->press('Z', juce::ModifierKeys::commandModifier, 'z');
    pumpMessages(150);
    e.shell().grabKeyboardFocus(); // the keys home: no focus ring on the knob, as before
    pumpMessages(50);
    // The room view and the panel as they were, and the bar's preset name; only Redo lights up.
    const auto undone = snapshot(e.shell());
    EXPECT_EQ(differingPixels(before, undone, e.shell().getLocalBounds().withTop(26)), 0);
    EXPECT_EQ(differingPixels(before, undone, bar.presetButton.getBoundsInParent()), 0);
    EXPECT_EQ(bar.presetButton.getButtonText(), "Plimo Drum Bus");

    e.window->press('Z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 'Z');
    pumpMessages(150);
    EXPECT_EQ(e.proc.rawValues(), raisedValues);
    EXPECT_EQ(bar.presetButton.getButtonText(), "Plimo Drum Bus *");
}
