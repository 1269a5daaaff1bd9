/*
 * Defines the plug-in's parameters in two places: a table of ids in the engine's order, and the
 * layout that gives the host each one's name, range, default and unit. The two are matched by id
 * and not by position, so their orders may differ, as they do for the cut switches.
 */
#include "plugin/Processor.h"

// Must follow the Param enum entry for entry, since plain and defaults are filled by index from
// this table: pSize is 3, and entry 3 is "size".
const char* const RoomProcessor::kIds[RoomProcessor::kNumParams] = {
    "bypass", "room",   "surface", "size",  "source", "mics", "mictype", "pattern", "height",
    "sx",     "sy",     "m1x",     "m1y",   "m2x",    "m2y",  "align",   "early",   "late",
    "crush",  "lowcut", "highcut", "width", "mix",    "out",  "lcbyp",   "hcbyp"
};

juce::AudioProcessorValueTreeState::ParameterLayout RoomProcessor::layout()
{
    using Float = juce::AudioParameterFloat;
    using Choice = juce::AudioParameterChoice;
    using Range = juce::NormalisableRange<float>;

    auto unit = [](const char* label) { return juce::AudioParameterFloatAttributes().withLabel(label); };
    auto position = [](const char* id, const char* name, float def) {
        return std::make_unique<Float>(juce::ParameterID { id, 1 }, name, Range(0.0f, 1.0f, 0.001f, 1.0f), def);
    };
    // A choice is read back as its item's index, so inserting or moving an item changes what an
    // existing index selects.
    auto choice = [](const char* id, const char* name, juce::StringArray items, int def) {
        return std::make_unique<Choice>(juce::ParameterID { id, 1 }, name, items, def);
    };
    auto number = [](const char* id, const char* name, Range range, float def,
                     juce::AudioParameterFloatAttributes attributes) {
        return std::make_unique<Float>(juce::ParameterID { id, 1 }, name, range, def, attributes);
    };
    const juce::StringArray onOff { "Active", "Bypass" };

    // The last Range argument is JUCE's skew; below 1 it gives the low end more of the travel. Low
    // Cut's midpoint is 20 + 580 * 0.5^(1 / 0.3943), about 120 Hz, and High Cut's is 2000 + 18000
    // * 0.5^(1 / 0.5411), about 7000 Hz. The other ranges are linear.
    juce::AudioProcessorValueTreeState::ParameterLayout l;
    l.add(choice("bypass", "Bypass", onOff, 0),
          choice("room", "Room", { "Booth", "Studio", "Wood Room", "Stone Room", "Warehouse" }, 1),
          choice("surface", "Surface", { "Dead", "Natural", "Live" }, 1),
          number("size", "Size", Range(75.0f, 135.0f, 1.0f, 1.0f), 100.0f, unit("%")),
          choice("source", "Source", { "Drums", "Amp", "Acoustic", "Vocal", "Strings", "Brass" }, 0),
          choice("mics", "Mics", { "Spaced Pair", "XY Pair", "Mono" }, 0),
          choice("mictype", "Mic", { "Condenser", "Pencil", "Dynamic" }, 0),
          choice("pattern", "Pattern", { "Omni", "Cardioid" }, 0),
          number("height", "Mic Height", Range(0.3f, 4.0f, 0.05f, 1.0f), 1.8f, unit("m")),
          position("sx", "Source X", 0.5f), position("sy", "Source Y", 0.3f), position("m1x", "Mic 1 X", 0.32f),
          position("m1y", "Mic 1 Y", 0.78f), position("m2x", "Mic 2 X", 0.68f), position("m2y", "Mic 2 Y", 0.78f),
          choice("align", "Timing", { "Natural", "Aligned" }, 0),
          number("early", "Early", Range(-24.0f, 6.0f, 0.1f, 1.0f), 0.0f, unit("dB")),
          number("late", "Tail", Range(-24.0f, 6.0f, 0.1f, 1.0f), 0.0f, unit("dB")),
          number("crush", "Crush", Range(0.0f, 100.0f, 1.0f, 1.0f), 0.0f, unit("%")),
          number("lowcut", "Low Cut", Range(20.0f, 600.0f, 1.0f, 0.394313544f), 30.0f, unit("Hz")),
          number("highcut", "High Cut", Range(2000.0f, 20000.0f, 10.0f, 0.54112643f), 20000.0f, unit("Hz")),
          choice("lcbyp", "Low Cut (bypass)", onOff, 0), choice("hcbyp", "High Cut (bypass)", onOff, 0),
          number("width", "Width", Range(0.0f, 150.0f, 1.0f, 1.0f), 100.0f, unit("%")),
          number("mix", "Mix", Range(0.0f, 100.0f, 1.0f, 1.0f), 100.0f, unit("%")),
          number("out", "Output", Range(-24.0f, 12.0f, 0.1f, 1.0f), 0.0f, unit("dB")));
    return l;
}
