#pragma once
// The 26 parameters as the design gives them, written once for every test that checks them (the unit tests
// and the host check of the built bundles). Deliberately not generated from the code under test.

namespace contract
{
struct Parameter
{
    const char* id;
    const char* name;
    float defaultValue;
    const char* defaultText; // as the host shows it, label excluded
    const char* label;
    float start, end;
};

// Layout order: the order a host enumerates.
inline constexpr Parameter kLayout[] = {
    { "bypass", "Bypass", 0, "Active", "", 0, 1 },
    { "room", "Room", 1, "Studio", "", 0, 4 },
    { "surface", "Surface", 1, "Natural", "", 0, 2 },
    { "size", "Size", 100, "100", "%", 75, 135 },
    { "source", "Source", 0, "Drums", "", 0, 5 },
    { "mics", "Mics", 0, "Spaced Pair", "", 0, 2 },
    { "mictype", "Mic", 0, "Condenser", "", 0, 2 },
    { "pattern", "Pattern", 0, "Omni", "", 0, 1 },
    { "height", "Mic Height", 1.8f, "1.80", "m", 0.3f, 4 },
    { "sx", "Source X", 0.5f, "0.500", "", 0, 1 },
    { "sy", "Source Y", 0.3f, "0.300", "", 0, 1 },
    { "m1x", "Mic 1 X", 0.32f, "0.320", "", 0, 1 },
    { "m1y", "Mic 1 Y", 0.78f, "0.780", "", 0, 1 },
    { "m2x", "Mic 2 X", 0.68f, "0.680", "", 0, 1 },
    { "m2y", "Mic 2 Y", 0.78f, "0.780", "", 0, 1 },
    { "align", "Timing", 0, "Natural", "", 0, 1 },
    { "early", "Early", 0, "0.0", "dB", -24, 6 },
    { "late", "Tail", 0, "0.0", "dB", -24, 6 },
    { "crush", "Crush", 0, "0", "%", 0, 100 },
    { "lowcut", "Low Cut", 30, "30", "Hz", 20, 600 },
    { "highcut", "High Cut", 20000, "20000", "Hz", 2000, 20000 },
    { "lcbyp", "Low Cut (bypass)", 0, "Active", "", 0, 1 },
    { "hcbyp", "High Cut (bypass)", 0, "Active", "", 0, 1 },
    { "width", "Width", 100, "100", "%", 0, 150 },
    { "mix", "Mix", 100, "100", "%", 0, 100 },
    { "out", "Output", 0, "0.0", "dB", -24, 12 },
};
inline constexpr int kCount = 26;

// The plain-value table's order: the layout with the two cut switches moved to the end.
inline constexpr const char* kPlainOrder[kCount] = { "bypass",  "room",    "surface", "size",  "source", "mics",
                                                     "mictype", "pattern", "height",  "sx",    "sy",     "m1x",
                                                     "m1y",     "m2x",     "m2y",     "align", "early",  "late",
                                                     "crush",   "lowcut",  "highcut", "width", "mix",    "out",
                                                     "lcbyp",   "hcbyp" };
} // namespace contract
