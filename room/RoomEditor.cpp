/*
 * Stacks the room view on top of the parameter panel, taking the editor's size from the panel,
 * which must already have its own.
 */
#include "room/RoomEditor.h"

#include "room/RoomPanel.h"
#include "shared/look/Palette.h"

RoomEditor::RoomEditor(RoomProcessor& owner, std::unique_ptr<qx::Editor> roomPanel)
    : juce::AudioProcessorEditor(owner), panel(std::move(roomPanel)), view(owner)
{
    setMouseClickGrabsKeyboardFocus(false);
    view.menuLook = &panel->getLookAndFeel();
    addAndMakeVisible(*panel);
    addAndMakeVisible(view);
    // Comes last because setSize calls resized() at once, which places both children; a panel 500
    // high makes the editor 900.
    setSize(panel->getWidth(), panel->getHeight() + kViewHeight);
}

void RoomEditor::paint(juce::Graphics& g) { g.fillAll(juce::Colour(qx::kBg)); }

void RoomEditor::resized()
{
    view.setBounds(0, 0, getWidth(), kViewHeight);
    panel->setBounds(0, kViewHeight, panel->getWidth(), panel->getHeight());
}

std::unique_ptr<RoomEditor> makeRoomEditor(RoomProcessor& processor)
{
    return std::make_unique<RoomEditor>(processor, makeRoomPanel(processor));
}
