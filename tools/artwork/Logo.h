#pragma once
#include <juce_graphics/juce_graphics.h>

namespace artwork
{
// The product logo, 360 x 360 with alpha.
juce::Image renderLogo();
} // namespace artwork
