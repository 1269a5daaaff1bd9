#pragma once
#include <juce_core/juce_core.h>

#include <optional>

namespace qx
{
// A number as a person types it for a value in `unit`: a point or a comma before the decimals ("2.5", "2,5"),
// with or without the unit, in any case and with or without a space ("120 Hz", "120hz", "40 %"), and the
// neighbouring unit where one is common ("1.2 kHz" or "1.2k" for hertz, "ms" for seconds, "cm" for metres).
// None for anything else: letters that are no unit of this value, two decimal marks, no digits.
std::optional<double> readTyped(const juce::String& text, const juce::String& unit);
} // namespace qx
