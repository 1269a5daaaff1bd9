#pragma once
#include "room/RoomView.h"
#include "shared/editor/Editor.h"

#include <memory>

// The plug-in's editor content: the room view above the parameter panel.
class RoomEditor : public juce::AudioProcessorEditor
{
public:
    static constexpr int kViewHeight = 400;

    RoomEditor(RoomProcessor& owner, std::unique_ptr<qx::Editor> roomPanel);

    void paint(juce::Graphics&) override;
    void resized() override;

    // Destroyed in reverse: the view (and its timer) before the panel.
    std::unique_ptr<qx::Editor> panel;
    RoomView view;
};

// The panel configured for the Room, under its room view.
std::unique_ptr<RoomEditor> makeRoomEditor(RoomProcessor& processor);
