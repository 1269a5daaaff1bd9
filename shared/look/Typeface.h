#pragma once

namespace qx
{
// Registers the embedded typeface and makes it the default sans-serif of this binary, so every text the
// plug-in draws has the same widths on every platform. Message thread; repeated calls do nothing.
void useEmbeddedTypeface();

// The family name the embedded typeface registers under.
extern const char* const kTypefaceName;
} // namespace qx
