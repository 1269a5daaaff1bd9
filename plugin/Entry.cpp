#include "plugin/Processor.h"

// The creation hook every plug-in wrapper calls.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new RoomProcessor(); }
