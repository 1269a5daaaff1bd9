#include "room/RoomPanel.h"

std::unique_ptr<qx::Editor> makeRoomPanel(RoomProcessor& processor)
{
    static const char* const layout[] = { "!bypass",       "#Room",   "=room",  "=surface", "size",
                                          "=source",       "align",   "_",      "#Mics",    "=mics",
                                          "=mictype",      "pattern", "height", "mix",      "out",
                                          "#Sound",        "early",   "late",   "crush",    "lowcut>lcbyp",
                                          "highcut>hcbyp", "width" };
    auto* proc = &processor;
    auto panel = std::make_unique<qx::Editor>(
        processor, processor.tree, juce::StringArray(layout, (int)std::size(layout)), "Room", "Out",
        [proc] { return std::max(0.0f, proc->outputMeterDb.load() + 60.0f); }, 60.0f, nullptr);
    panel->meterFromBottom = true;

    if (auto* crush = panel->controlFor("crush"))
    {
        crush->knob->setColour(juce::Slider::rotarySliderFillColourId, juce::Colour(qx::kOrange));
        crush->label.setColour(juce::Label::textColourId, juce::Colour(qx::kOrange));
        crush->knob->repaint();
    }

    panel->enableWhen.push_back({ "pattern",
                                  [&processor] {
                                      return patternMatters(processor.choiceOf("mics", 0, 2),
                                                            processor.choiceOf("mictype", 0, 2));
                                  },
                                  -1 });
    return panel;
}
