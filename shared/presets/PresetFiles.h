#pragma once
// Files in a folder anyone may fill, and several programs use at once (the user presets' folder is meant to be
// shared): read without blocking and never more than asked, whatever a name points at; written whole or not at
// all; renamed without ever replacing another file. POSIX calls: Linux and macOS.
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

// Replaces the target's contents as one step: the bytes go to a hidden temporary beside it (".<name>.tmp-XXXXXXXX",
// which no scan for "*.xml" lists), are flushed to the disk, and only then renamed over the target. Returns why it
// failed, as the system says it ("No space left on device"), or nothing once written.
juce::String writeWholeFile(const juce::File& target, const juce::MemoryBlock& bytes);
// The longest file name, in bytes, whose temporary still fits the 255 bytes file systems allow for a name.
size_t longestWholeFileName();
// What the system says of the last failed call, for a message to the user.
juce::String lastSystemError();

// Whether a file name is that of a temporary writeWholeFile makes.
bool isUnfinishedWrite(const juce::String& fileName);
// Removes such a temporary once it is older than any write takes: what a write killed before its rename left.
void removeIfAbandoned(const juce::File& temporary, juce::Time lastModified);
// The same for every such temporary in a folder.
void removeAbandonedWrites(const juce::File& folder);

// Gives a file another name, never replacing another file. A target that is the same file under another case
// of its name (a file system that ignores case) takes the new case.
enum class Moved
{
    done,
    targetExists,
    sourceMissing,
    failed
};
Moved moveWithoutReplacing(const juce::File& from, const juce::File& to);
} // namespace qx
