#include "shared/presets/PresetFiles.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qx
{
namespace
{
// What a name that is not a regular file stands for, for the user.
juce::String kindOf(mode_t mode)
{
    if (S_ISFIFO(mode))
        return "a pipe, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device, not a file";
    if (S_ISDIR(mode))
        return "a folder, not a file";
    return "not a regular file";
}

juce::String tooLarge(size_t maxBytes) { return "larger than " + juce::String((int)(maxBytes / 1024)) + " KB"; }

// Up to `limit` bytes from an open file; false on a read error.
bool readAtMost(int fd, size_t limit, juce::MemoryBlock& bytes)
{
    bytes.setSize(limit);
    size_t got = 0;
    while (got < limit)
    {
        const auto n = ::read(fd, static_cast<char*>(bytes.getData()) + got, limit - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        got += (size_t)n;
    }
    bytes.setSize(got);
    return true;
}
} // namespace

SmallFile readSmallFile(const juce::File& file, size_t maxBytes)
{
    SmallFile result;
    const auto fullPath = file.getFullPathName();
    const char* path = fullPath.toRawUTF8();
    // Looked at before it is opened: opening a pipe or a device may block, or act on the device.
    struct stat info;
    if (::stat(path, &info) != 0)
        result.problem = "cannot be read";
    else if (!S_ISREG(info.st_mode))
        result.problem = kindOf(info.st_mode);
    else if ((unsigned long long)info.st_size > maxBytes)
        result.problem = tooLarge(maxBytes);
    if (result.problem.isNotEmpty())
        return result;

    // The name may point elsewhere by now: opened without waiting, and what was opened is looked at again.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        result.problem = "cannot be read";
    else if (::fstat(fd, &info) != 0)
        result.problem = "cannot be read";
    else if (!S_ISREG(info.st_mode))
        result.problem = kindOf(info.st_mode);
    // One byte more than allowed shows a file that grew since.
    else if (!readAtMost(fd, maxBytes + 1, result.bytes))
        result.problem = "cannot be read";
    else if (result.bytes.getSize() > maxBytes)
        result.problem = tooLarge(maxBytes);
    if (fd >= 0)
        ::close(fd);
    if (result.problem.isNotEmpty())
        result.bytes.reset();
    return result;
}
} // namespace qx
