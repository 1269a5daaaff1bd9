#pragma once
#include <juce_graphics/juce_graphics.h>

// Vector drawings that stand in for a source or microphone picture that cannot be loaded.

// A microphone: stand from its floor point to its head, base, body and grille, in the rectangle r.
void drawFallbackMic(juce::Graphics& g, juce::Point<float> floor, juce::Point<float> head, juce::Rectangle<float> r,
                     bool pencil, bool dragged);

// A drum kit sketch, or a plain box for every other source, inside r.
void drawFallbackSource(juce::Graphics& g, juce::Rectangle<float> r, bool drums, bool dragged);
