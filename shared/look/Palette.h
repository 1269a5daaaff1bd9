#pragma once
#include <juce_graphics/juce_graphics.h>

#include <cstdint>

// The family's colours, 32-bit ARGB.
namespace qx
{
constexpr uint32_t kBg = 0xff10131c;    // window background
constexpr uint32_t kPanel = 0xff181d2a; // panels, meter troughs, button and selector backgrounds
constexpr uint32_t kCyan = 0xff19f0d8;  // accent: titles, section headers, lit buttons, meter bars
constexpr uint32_t kCream = 0xfff7ecd2; // text
constexpr uint32_t kBlue = 0xff3d8bff;  // lit bypass and link buttons
constexpr uint32_t kOrange = 0xffff9f43;

// A palette colour with its alpha byte replaced.
inline juce::Colour withAlpha(uint32_t argb, uint8_t alpha) { return juce::Colour(argb).withAlpha(alpha); }
} // namespace qx
