#include "shared/presets/PresetFiles.h"

#include <cstring>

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

namespace
{
constexpr const char* kTemporaryMark = ".tmp-";
// Far longer than a write of a few kilobytes ever takes, even on a slow network folder.
const juce::RelativeTime kAbandonedAfter = juce::RelativeTime::minutes(10);

bool writeAll(int fd, const char* data, size_t size)
{
    while (size > 0)
    {
        const auto n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= (size_t)n;
    }
    return true;
}

// The folder's own entry for a renamed file reaches the disk too.
void syncFolder(const juce::File& folder)
{
    const int fd = ::open(folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
    {
        ::fsync(fd);
        ::close(fd);
    }
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }
} // namespace

bool isUnfinishedWrite(const juce::String& fileName)
{
    const int mark = fileName.lastIndexOf(kTemporaryMark);
    return fileName.startsWithChar('.') && mark > 1 && fileName.length() == mark + 13 &&
           fileName.substring(mark + 5).containsOnly("0123456789abcdef");
}

void removeIfAbandoned(const juce::File& temporary, juce::Time lastModified)
{
    if (isUnfinishedWrite(temporary.getFileName()) && juce::Time::getCurrentTime() - lastModified > kAbandonedAfter)
        temporary.deleteFile();
}

void removeAbandonedWrites(const juce::File& folder)
{
    for (const auto& entry : juce::RangedDirectoryIterator(folder, false, "*", juce::File::findFiles))
        removeIfAbandoned(entry.getFile(), entry.getModificationTime());
}

juce::String lastSystemError() { return std::strerror(errno); }

size_t longestWholeFileName() { return 255 - (1 + std::strlen(kTemporaryMark) + 8); }

juce::String writeWholeFile(const juce::File& target, const juce::MemoryBlock& bytes)
{
    // A name no other write uses at the same time, made and opened in one step.
    for (int attempt = 0; attempt < 16; ++attempt)
    {
        const auto suffix = juce::String::toHexString(juce::Random::getSystemRandom().nextInt()).paddedLeft('0', 8);
        const auto temporary = target.getSiblingFile("." + target.getFileName() + kTemporaryMark + suffix);
        const auto temporaryPath = temporary.getFullPathName();
        const int fd = ::open(temporaryPath.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return lastSystemError();
        bool written = writeAll(fd, static_cast<const char*>(bytes.getData()), bytes.getSize()) && ::fsync(fd) == 0;
        juce::String why = written ? juce::String() : lastSystemError();
        if (::close(fd) != 0 && why.isEmpty())
            why = lastSystemError();
        if (why.isEmpty() && ::rename(temporaryPath.toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
            why = lastSystemError();
        if (why.isNotEmpty())
        {
            ::unlink(temporaryPath.toRawUTF8());
            return why;
        }
        syncFolder(target.getParentDirectory());
        return {};
    }
    return "no free temporary name beside it";
}

Moved moveWithoutReplacing(const juce::File& from, const juce::File& to)
{
    const auto fromPath = from.getFullPathName(), toPath = to.getFullPathName();
    struct stat source, target;
    if (::lstat(fromPath.toRawUTF8(), &source) != 0)
        return Moved::sourceMissing;
    if (::lstat(toPath.toRawUTF8(), &target) == 0)
    {
        // One file under two spellings of its name: renaming it changes only the case.
        if (sameFile(source, target) && from.getFileName().equalsIgnoreCase(to.getFileName()))
            return ::rename(fromPath.toRawUTF8(), toPath.toRawUTF8()) == 0 ? Moved::done : Moved::failed;
        return Moved::targetExists;
    }
    // A second name made only where none exists (in one step, so no other program's file can come between),
    // then the first removed.
    if (::linkat(AT_FDCWD, fromPath.toRawUTF8(), AT_FDCWD, toPath.toRawUTF8(), 0) == 0)
    {
        ::unlink(fromPath.toRawUTF8());
        syncFolder(to.getParentDirectory());
        return Moved::done;
    }
    if (errno == EEXIST)
        return Moved::targetExists;
    // A file system without hard links (FAT, some network shares): the check above is all there is.
    if (errno == EPERM || errno == EOPNOTSUPP || errno == ENOTSUP || errno == EMLINK || errno == ENOSYS)
        return ::rename(fromPath.toRawUTF8(), toPath.toRawUTF8()) == 0 ? Moved::done : Moved::failed;
    return Moved::failed;
}
} // namespace qx
