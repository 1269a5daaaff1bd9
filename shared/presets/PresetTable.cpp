/*
 * Builds the QX Room bank as plain data and hands it out through allPresets(). An entry is
 * composed from the inside out: room() gives the seven settings each preset starts with, placed()
 * can append six positions, and with() can append further values, each returning a longer list.
 * Nothing here touches a processor: IDs and item texts are matched against real parameters only
 * when applyPreset() runs, and one that matches nothing is skipped there.
 */
#include "shared/presets/Presets.h"

namespace qx
{
namespace
{
using Values = std::vector<PresetValue>;

// The 0 is never read, as applyPreset() tests the text for null first. Both pointers are kept as
// they are, so they must outlive the table; string literals do.
PresetValue text(const char* id, const char* item) { return { id, 0.0f, item }; }
// The null text is what marks the entry as a number. The value is in the parameter's own units,
// not 0 to 1; applyPreset() clamps and normalises it.
PresetValue number(const char* id, float value) { return { id, value, nullptr }; }

// The settings every QX Room preset opens with, in their fixed order.
Values room(const char* room, const char* surface, const char* source, const char* mics, const char* micType,
            const char* pattern, float height)
{
    return { text("room", room),       text("surface", surface), text("source", source),  text("mics", mics),
             text("mictype", micType), text("pattern", pattern), number("height", height) };
}

// A preset built without this names no positions: applied with resetOthers they go to their
// defaults, without it they stay where the user put them.
Values placed(Values v, float sx, float sy, float m1x, float m1y, float m2x, float m2y)
{
    for (const auto& p : { number("sx", sx), number("sy", sy), number("m1x", m1x), number("m1y", m1y),
                           number("m2x", m2x), number("m2y", m2y) })
        v.push_back(p);
    return v;
}

// Values are applied in list order, so an ID given here that v already holds would be set twice
// and the later number would stand.
Values with(Values v, std::initializer_list<PresetValue> more)
{
    v.insert(v.end(), more);
    return v;
}

// The place in this list is the preset's index, counted from 1 with the headers included: "#Drums"
// is 1, "Plimo Drum Bus" is 2. Inserting or moving an entry shifts the ones after it, and an index
// kept from before then names another preset.
std::vector<Preset> roomBank()
{
    return {
        { "#Drums", {} },
        { "Plimo Drum Bus", with(placed(room("Studio", "Natural", "Drums", "Spaced Pair", "Condenser", "Omni", 1.8f),
                                        0.5f, 0.3f, 0.32f, 0.78f, 0.68f, 0.78f),
                                 { number("size", 100), text("align", "Natural"), number("mix", 29), number("early", 0),
                                   number("late", 0), number("crush", 24), number("lowcut", 116),
                                   number("highcut", 9180), number("width", 100) }) },
        { "Tight Drum Room", placed(room("Studio", "Dead", "Drums", "Spaced Pair", "Condenser", "Omni", 1.5f), 0.5f,
                                    0.3f, 0.38f, 0.62f, 0.62f, 0.62f) },
        { "Studio Drum Room", room("Studio", "Natural", "Drums", "Spaced Pair", "Condenser", "Omni", 1.8f) },
        { "Big Rock Room", placed(room("Wood Room", "Live", "Drums", "Spaced Pair", "Condenser", "Omni", 2.2f), 0.5f,
                                  0.25f, 0.3f, 0.75f, 0.7f, 0.75f) },
        { "Crushed Mono Room", with(placed(room("Studio", "Natural", "Drums", "Mono", "Dynamic", "Omni", 0.5f), 0.5f,
                                           0.3f, 0.5f, 0.55f, 0.68f, 0.78f),
                                    { number("crush", 80) }) },
        { "Stone Ambience", placed(room("Stone Room", "Natural", "Drums", "Spaced Pair", "Condenser", "Omni", 1.8f),
                                   0.5f, 0.3f, 0.35f, 0.7f, 0.65f, 0.7f) },
        { "Huge Warehouse", placed(room("Warehouse", "Natural", "Drums", "Spaced Pair", "Condenser", "Omni", 3.0f),
                                   0.5f, 0.25f, 0.3f, 0.8f, 0.7f, 0.8f) },
        { "Booth Dry Drums", room("Booth", "Dead", "Drums", "Spaced Pair", "Condenser", "Omni", 1.5f) },
        { "XY Overheads Room", placed(room("Wood Room", "Natural", "Drums", "XY Pair", "Condenser", "Cardioid", 2.0f),
                                      0.5f, 0.3f, 0.5f, 0.6f, 0.68f, 0.78f) },
        { "Aligned Room", with(room("Studio", "Natural", "Drums", "Spaced Pair", "Condenser", "Omni", 1.8f),
                               { text("align", "Aligned") }) },
        { "#Guitar amps", {} },
        { "Amp in the Room", placed(room("Studio", "Natural", "Amp", "Mono", "Condenser", "Cardioid", 1.2f), 0.5f, 0.3f,
                                    0.5f, 0.6f, 0.68f, 0.78f) },
        { "Amp Big Room", room("Wood Room", "Live", "Amp", "Spaced Pair", "Condenser", "Omni", 1.5f) },
        { "Amp Stone Ambience", room("Stone Room", "Natural", "Amp", "XY Pair", "Condenser", "Cardioid", 1.5f) },
        { "#Vocals", {} },
        { "Vocal Booth", placed(room("Booth", "Natural", "Vocal", "Mono", "Condenser", "Cardioid", 1.6f), 0.5f, 0.35f,
                                0.5f, 0.6f, 0.68f, 0.78f) },
        { "Vocal Wood Room", room("Wood Room", "Natural", "Vocal", "XY Pair", "Condenser", "Cardioid", 1.8f) },
        { "Choir Stone Room", room("Stone Room", "Live", "Vocal", "Spaced Pair", "Condenser", "Omni", 2.5f) },
        { "#Acoustic, strings and brass", {} },
        { "Acoustic Stone", room("Stone Room", "Natural", "Acoustic", "Spaced Pair", "Pencil", "Omni", 1.2f) },
        { "Acoustic Wood Room", room("Wood Room", "Natural", "Acoustic", "XY Pair", "Pencil", "Cardioid", 1.3f) },
        { "Strings Wood Room", room("Wood Room", "Natural", "Strings", "Spaced Pair", "Condenser", "Omni", 2.4f) },
        { "Strings Hall Feel", room("Warehouse", "Dead", "Strings", "Spaced Pair", "Condenser", "Omni", 2.5f) },
        { "Brass Studio", room("Studio", "Live", "Brass", "Spaced Pair", "Condenser", "Omni", 1.8f) },
        { "Brass Big Room", room("Wood Room", "Live", "Brass", "Spaced Pair", "Condenser", "Omni", 2.2f) },
    };
}
} // namespace

// Built on the first call and unchanged afterwards. presetsFor() returns references into it and
// applyPreset() takes pointers to its entries, so the table has to stay put for the life of the
// program.
const std::vector<PluginPresets>& allPresets()
{
    // The name must equal what the processor's getName() returns, letter for letter, or its bank
    // is not found.
    static const std::vector<PluginPresets> table { { "QX Room", roomBank() } };
    return table;
}
} // namespace qx
