#pragma once
#include <juce_audio_processors/juce_audio_processors.h>

namespace qx
{
// One complete change of a parameter from the editor, as hosts record it: the gesture begun, the value, its end.
inline void setAsGesture(juce::AudioProcessorParameter& p, float normalised)
{
    p.beginChangeGesture();
    p.setValueNotifyingHost(normalised);
    p.endChangeGesture();
}
} // namespace qx
