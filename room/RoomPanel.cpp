/*
 * Builds the panel from a layout table, then adds the crush colour, the help texts and the rule
 * that enables the pattern control. These parts are tied together by parameter ID strings, so a
 * renamed ID must change in each of them. The callbacks handed over keep the processor's address
 * and run later, so the processor must outlive the panel.
 */
#include "room/RoomPanel.h"

std::unique_ptr<qx::Editor> makeRoomPanel(RoomProcessor& processor)
{
    // Each parameter named here, including the two after '>', also has a row in the help table
    // below, so a new control needs both.
    static const char* const layout[] = { "!bypass",       "#Room",   "=room",  "=surface", "size",
                                          "=source",       "align",   "_",      "#Mics",    "=mics",
                                          "=mictype",      "pattern", "height", "mix",      "out",
                                          "#Sound",        "early",   "late",   "crush",    "lowcut>lcbyp",
                                          "highcut>hcbyp", "width" };
    auto* proc = &processor;
    // The meter callback gives dB above -60, to match the span of 60 passed after it: -12 dB gives
    // 48, and -60 dB or less gives 0.
    auto panel = std::make_unique<qx::Editor>(
        processor, processor.tree, juce::StringArray(layout, (int)std::size(layout)), "Room", "Out",
        [proc] { return std::max(0.0f, proc->outputMeterDb.load() + 60.0f); }, 60.0f, nullptr);
    panel->meterFromBottom = true;

    // The check lets crush be taken out of the layout without this block reaching through a null
    // pointer.
    if (auto* crush = panel->controlFor("crush"))
    {
        crush->knob->setColour(juce::Slider::rotarySliderFillColourId, juce::Colour(qx::kOrange));
        crush->label.setColour(juce::Label::textColourId, juce::Colour(qx::kOrange));
        crush->knob->repaint();
    }

    // What each control does, in one line: its tooltip, and the help screen readers give.
    static const char* const help[][2] = {
        { "bypass", "Bypass: lets the input through unchanged" },
        { "room", "Room: the space the recording is placed in, from a vocal booth to a warehouse" },
        { "surface", "Surface: how much the walls absorb, from Dead to Live" },
        { "size", "Size: scales the room's width, depth and height (75-135 %)" },
        { "source", "Source: what is playing, which sets how high it stands in the room" },
        { "align", "Timing: Aligned starts the room with the nearer microphone's direct sound; Natural keeps its "
                   "travel time" },
        { "mics", "Mics: a spaced pair, a coincident XY pair or a single microphone" },
        { "mictype", "Mic: the microphone type, each with its own colour (Condenser, Pencil, Dynamic)" },
        { "pattern", "Pattern: Omni hears all round, Cardioid mostly from the front" },
        { "height", "Mic Height: how high the microphones stand (0.3-4 m)" },
        { "mix", "Mix: the balance of the dry input and the room (0-100 %)" },
        { "out", "Output: the level after the mix (-24 to +12 dB)" },
        { "early", "Early: the level of the first reflections (-24 to +6 dB)" },
        { "late", "Tail: the level of the reverberant tail (-24 to +6 dB)" },
        { "crush", "Crush: squeezes the room's sound with a heavy compressor (0-100 %)" },
        { "lowcut", "Low Cut: removes the room's rumble below this frequency (20-600 Hz)" },
        { "lcbyp", "Low Cut switch: turns the low cut off and on" },
        { "highcut", "High Cut: softens the room's top above this frequency (2-20 kHz)" },
        { "hcbyp", "High Cut switch: turns the high cut off and on" },
        { "width", "Width: the stereo width of the room's sound (0-150 %)" },
    };
    // The ranges are typed into the texts, not read from the parameters, so a changed range has to
    // be changed there as well.
    for (const auto& [id, text] : help)
        panel->setHelp(id, juce::String::fromUTF8(text));
    panel->meterElement.setHelpText("The output's peak level, in dB");

    // Reads the current choices on each call instead of storing them, so the rule follows later
    // changes of mics and mictype.
    panel->enableWhen.push_back({ "pattern",
                                  [&processor] {
                                      return patternMatters(processor.choiceOf("mics", 0, 2),
                                                            processor.choiceOf("mictype", 0, 2));
                                  },
                                  -1 });
    return panel;
}
