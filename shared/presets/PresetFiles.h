#pragma once
// Files in a folder anyone may fill (the user presets' folder is meant to be shared): read without blocking
// and never more than asked, whatever a name points at. POSIX calls: Linux and macOS.
#include <juce_core/juce_core.h>

#include <cstddef>

namespace qx
{
// The bytes of a regular file of at most maxBytes, or why there are none: missing, unreadable, too large, or not
// a regular file (a pipe, a device, a folder or a link to one, none of which is opened). Never blocks.
struct SmallFile
{
    juce::MemoryBlock bytes;
    juce::String problem; // empty when the bytes are the file's
};
SmallFile readSmallFile(const juce::File& file, size_t maxBytes);
} // namespace qx
