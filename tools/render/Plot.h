#pragma once
#include "plugin/Processor.h"

// Draws an impulse response: its level in dB over time, the decay curves of the low, mid and high bands
// with their measured T20 beside the room's reverberation-time targets, the late tail's fine spectrum, and how
// soon the response turns as dense as noise against a real room of its volume.
namespace render
{
juce::Image plotImpulseResponse(const juce::AudioBuffer<float>& ir, double fs, const RoomProcessor::Geo& geo,
                                const juce::String& title);
juce::String writePng(const juce::Image& image, const juce::File& file);
} // namespace render
