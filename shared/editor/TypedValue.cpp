/*
 * Turns typed text into a number in the value's own unit. One scan takes an optional sign, then
 * digits with at most one decimal mark; whatever is left has to be a unit the value knows, and its
 * factor scales the number. No range is applied here.
 */
#include "shared/editor/TypedValue.h"

namespace qx
{
namespace
{
// What a typed unit multiplies the number by to give it in `unit`; none for a unit that is not this value's.
std::optional<double> factorOf(const juce::String& typed, const juce::String& unit)
{
    if (typed.isEmpty() || typed.equalsIgnoreCase(unit))
        return 1.0;
    struct Neighbour
    {
        const char *unit, *typed;
        double factor;
    };
    static const Neighbour n[] = {
        { "Hz", "kHz", 1000.0 }, { "Hz", "k", 1000.0 }, { "s", "ms", 0.001 }, { "ms", "s", 1000.0 }, { "m", "cm", 0.01 }
    };
    for (const auto& k : n)
        if (unit.equalsIgnoreCase(k.unit) && typed.equalsIgnoreCase(k.typed))
            return k.factor;
    return std::nullopt;
}
} // namespace

std::optional<double> readTyped(const juce::String& text, const juce::String& unit)
{
    const auto s = text.trim();
    int i = 0;
    const int n = s.length();
    bool negative = false;
    if (i < n && (s[i] == '+' || s[i] == '-' || s[i] == 0x2212))
        negative = s[i++] != '+';

    juce::String number;
    int digits = 0;
    bool mark = false;
    for (; i < n; ++i)
    {
        const auto c = s[i];
        if (juce::CharacterFunctions::isDigit(c))
        {
            number << juce::String::charToString(c);
            ++digits;
        }
        else if ((c == '.' || c == ',') && !mark)
        {
            // getDoubleValue takes only a point as the decimal mark, so a comma is stored as one:
            // "1,5k" for Hz becomes 1.5 * 1000 = 1500.
            number << ".";
            mark = true;
        }
        else
            break;
    }
    if (digits == 0)
        return std::nullopt;
    // A second mark ends the scan and lands in this rest: "1.2.3" leaves ".3", which matches no
    // unit.
    const auto factor = factorOf(s.substring(i).trim(), unit);
    if (!factor)
        return std::nullopt;
    const double value = number.getDoubleValue() * *factor;
    return negative ? -value : value;
}
} // namespace qx
