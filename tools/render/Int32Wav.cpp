/*
 * Writes a WAV header with zero sizes, then the interleaved samples, and on destruction goes back
 * to write the header again with the final sizes. The stream must therefore be able to seek; if it
 * cannot, the first header stays.
 */
#include "tools/render/Int32Wav.h"

namespace render
{
Int32WavWriter::Int32WavWriter(juce::OutputStream* out, double rate, unsigned int channels)
    : juce::AudioFormatWriter(out, "WAV file", rate, channels, 32)
{
    headerStart = output->getPosition();
    writeHeader();
}

Int32WavWriter::~Int32WavWriter()
{
    // The sizes are known only now.
    if (output != nullptr && output->setPosition(headerStart))
        writeHeader();
}

void Int32WavWriter::writeHeader()
{
    const auto blockAlign = (uint32_t)numChannels * 4;
    // The cap keeps 36 + dataBytes within the header's 32-bit size field. The product is 64-bit
    // because frames is.
    const auto dataBytes = (uint32_t)std::min<uint64_t>(frames * blockAlign, 0xffffffffu - 36);
    output->write("RIFF", 4);
    output->writeInt((int)(36 + dataBytes));
    output->write("WAVEfmt ", 8);
    output->writeInt(16);
    output->writeShort(1); // integer PCM
    output->writeShort((short)numChannels);
    output->writeInt((int)sampleRate);
    output->writeInt((int)((uint32_t)sampleRate * blockAlign));
    output->writeShort((short)blockAlign);
    output->writeShort(32);
    output->write("data", 4);
    output->writeInt((int)dataBytes);
}

bool Int32WavWriter::write(const int** samples, int numSamples)
{
    // A null channel is written as silence. Frames are counted only after the whole block has gone
    // out, so a failed block is not in the header's size.
    for (int i = 0; i < numSamples; ++i)
        for (unsigned int ch = 0; ch < numChannels; ++ch)
            if (!output->writeInt(samples[ch] != nullptr ? samples[ch][i] : 0))
                return false;
    frames += (uint64_t)numSamples;
    return true;
}
} // namespace render
