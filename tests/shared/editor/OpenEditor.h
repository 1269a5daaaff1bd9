#pragma once
// The plug-in's whole editor as a host shows it (the shell over the room view and panel), in a stand-in window
// where the library's own keyboard focus, key and mouse handling and accessibility run.
#include "Fixture.h"
#include "StandInWindow.h"
#include "room/RoomEditor.h"
#include "shared/presets/ScaledEditor.h"

struct OpenEditor
{
    OpenEditor()
    {
        qx::ScaledEditor::assumedScreenHeight = 0;
        editor.reset(proc.createEditor());
        window = std::make_unique<StandInWindow>(*editor);
    }
    ~OpenEditor()
    {
        editor.reset();
        window.reset();
        qx::ScaledEditor::assumedScreenHeight = -1;
    }

    qx::ScaledEditor& shell() { return dynamic_cast<qx::ScaledEditor&>(*editor); }
    RoomEditor& room() { return dynamic_cast<RoomEditor&>(*shell().content); }
    qx::Editor& panel() { return *room().panel; }
    qx::Editor::Control& control(const char* id) { return *panel().controlFor(id); }
    juce::Component* focused() { return juce::Component::getCurrentlyFocusedComponent(); }

    ThrowAwayHome home;
    RoomProcessor proc;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<StandInWindow> window;
};
