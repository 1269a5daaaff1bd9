/*
 * Looks at a file's raw bytes to explain why it cannot be read, or to count the audio frames it
 * really holds. Both public functions rest on wavLayout, which walks the chunk headers and leaves
 * -1 in the fields it could not fill.
 */
#include "tools/render/InputFile.h"

#include <algorithm>
#include <cstring>

namespace render
{
namespace
{
struct WavLayout
{
    // A formatTag of -1 means no format chunk was met, and a dataStart of -1 no data chunk; the
    // callers test for these.
    int formatTag = -1, bitsPerSample = 0, blockAlign = 0;
    int64_t dataStart = -1, dataClaimed = 0;
};

// Walks the RIFF chunks up to the data chunk.
WavLayout wavLayout(const juce::File& file)
{
    WavLayout w;
    juce::FileInputStream in(file);
    char riff[4] {}, wave[4] {};
    if (!in.openedOk() || in.read(riff, 4) != 4)
        return w;
    in.readInt();
    if (in.read(wave, 4) != 4 || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(wave, "WAVE", 4) != 0)
        return w;
    while (!in.isExhausted())
    {
        char id[4] {};
        if (in.read(id, 4) != 4)
            break;
        // Goes through uint32_t so that a size of 2 GB or more does not turn negative.
        const auto size = (int64_t)(uint32_t)in.readInt();
        const auto start = in.getPosition();
        if (std::memcmp(id, "fmt ", 4) == 0)
        {
            w.formatTag = (uint16_t)in.readShort();
            in.readShort(); // channels
            in.readInt();   // rate
            in.readInt();   // bytes per second
            w.blockAlign = (uint16_t)in.readShort();
            w.bitsPerSample = (uint16_t)in.readShort();
            // 0xfffe marks the extensible format, where the real tag opens the sub-format field.
            // That field starts 16 + 2 + 2 + 4 = 24 bytes into the chunk, so 26 bytes are needed
            // to read it.
            if (w.formatTag == 0xfffe && size >= 26)
            {
                in.readShort();                         // extension size
                in.readShort();                         // valid bits
                in.readInt();                           // channel mask
                w.formatTag = (uint16_t)in.readShort(); // the sub-format's tag
            }
        }
        else if (std::memcmp(id, "data", 4) == 0)
        {
            w.dataStart = start;
            w.dataClaimed = size;
            break;
        }
        // Seeks from the chunk's start, however much of it was read. Chunks are padded to an even
        // length: one of 5 bytes starting at 100 is followed by the next header at 106.
        in.setPosition(start + size + (size & 1));
    }
    return w;
}

juce::String wavVariant(const WavLayout& w)
{
    switch (w.formatTag)
    {
    case 1: return juce::String(w.bitsPerSample) + "-bit integer WAV";
    case 3: return juce::String(w.bitsPerSample) + "-bit float WAV";
    case 6: return "A-law WAV";
    case 7: return "mu-law WAV";
    case 2: return "ADPCM WAV";
    default: return "WAV with format tag " + juce::String(w.formatTag);
    }
}
} // namespace

juce::String whyUnreadable(const juce::File& file)
{
    if (!file.hasReadAccess())
        return "permission denied";
    if (file.getSize() == 0)
        return "the file is empty";
    // Zero-filled, so a file shorter than 12 bytes simply fails the comparisons below.
    char magic[12] {};
    {
        juce::FileInputStream in(file);
        if (!in.openedOk())
            return "it cannot be opened";
        in.read(magic, 12);
    }
    const auto w = wavLayout(file);
    // A format chunk was found, so the file is named by its variant. An RF64 file never gets here,
    // as wavLayout accepts only RIFF, and is caught by the next test.
    if (w.formatTag >= 0)
        return w.dataStart < 0
                   ? juce::String("a WAV file with no audio data")
                   : wavVariant(w) + " is not supported (WAV takes 8, 16, 24 or 32-bit integer and 32-bit float)";
    if (std::memcmp(magic, "RIFF", 4) == 0 || std::memcmp(magic, "RF64", 4) == 0)
        return "a RIFF file that is not a WAV this program reads";
    if (std::memcmp(magic, "FORM", 4) == 0)
        return "an AIFF variant that is not supported (compressed AIFF-C, for example)";
    if (std::memcmp(magic, "fLaC", 4) == 0)
        return "a damaged or unsupported FLAC file";
    return "it is not WAV, AIFF or FLAC audio";
}

int64_t wavFramesPresent(const juce::File& file)
{
    const auto w = wavLayout(file);
    if (w.dataStart < 0 || w.blockAlign <= 0)
        return -1;
    // Takes the smaller of the claimed size and the bytes after the data header. A claim of 4000
    // bytes with 1002 present and 4-byte frames gives 250; the partial frame is dropped.
    const int64_t held = std::max<int64_t>(0, std::min<int64_t>(w.dataClaimed, file.getSize() - w.dataStart));
    return held / w.blockAlign;
}
} // namespace render
