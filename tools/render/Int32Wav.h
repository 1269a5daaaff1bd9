#pragma once
#include <juce_audio_formats/juce_audio_formats.h>

namespace render
{
// A 32-bit integer PCM WAV writer: JUCE's own writes every 32-bit WAV as float, which would change the format
// of a 32-bit integer input.
class Int32WavWriter : public juce::AudioFormatWriter
{
public:
    // Takes ownership of the stream.
    Int32WavWriter(juce::OutputStream* out, double rate, unsigned int channels);
    ~Int32WavWriter() override;
    bool write(const int** samples, int numSamples) override;

private:
    void writeHeader();
    int64_t headerStart = 0;
    uint64_t frames = 0;
};
} // namespace render
