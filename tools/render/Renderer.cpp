/*
 * Renders audio through a RoomProcessor without a host and writes the result to a file. configure
 * first sets the processor up; renderFile or impulseResponse then prepares it, feeds it block by
 * block and shares appendTail for the sound that rings on after the input. Functions that can fail
 * return the error as text, and an empty string means success. Files are written under a temporary
 * name and take the target's place as the last step. A signal handler sets a flag that the
 * rendering loops look at between blocks.
 */
#include "tools/render/Renderer.h"

#include "tools/render/InputFile.h"
#include "tools/render/Int32Wav.h"

#include "plugin/StateFormat.h"
#include "shared/presets/FlatXml.h"
#include "shared/presets/PresetFiles.h"
#include "shared/presets/Presets.h"
#include "shared/presets/UserPresets.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <csignal>
#include <filesystem>
#include <limits>
#include <ostream>

namespace render
{
namespace
{
// A file name anyone may have chosen, on one line: no control character moves the terminal or makes a line.
juce::String shownName(const juce::String& name)
{
    return juce::String::fromUTF8(qx::printable(name.toStdString(), 256).c_str());
}

// Compared with linear sample peaks: 10 to the power of -90 / 20.
constexpr float kSilence = 3.1622776e-5f; // -90 dBFS
// Seconds, used when the caller gives no tail length; a given length may be longer.
constexpr double kMaxTail = 8.0;

// Zero until a signal arrives, then its number. This is the type that a signal handler may write
// to while the program runs.
volatile std::sig_atomic_t stopSignalCaught = 0;

// Does nothing but store the number, since very little else is allowed inside a handler. The loops
// see it and end in the normal way, so temporary files are removed.
extern "C" void onStopSignal(int signal) { stopSignalCaught = signal; }

juce::String choicesOf(const juce::AudioParameterChoice& c) { return c.choices.joinIntoString(", "); }

// Edits (insertions, deletions, substitutions) between two names, ignoring case.
int editDistance(const juce::String& a, const juce::String& b)
{
    const auto x = a.toLowerCase(), y = b.toLowerCase();
    // One row of the edit table is enough. After round i, row[j] is the distance between the first
    // i letters of x and the first j of y; at the start that is j insertions.
    std::vector<int> row((size_t)y.length() + 1);
    for (size_t j = 0; j < row.size(); ++j)
        row[j] = (int)j;
    for (int i = 1; i <= x.length(); ++i)
    {
        // Keeps the previous row's value one column to the left, which the inner loop is about to
        // overwrite.
        int diagonal = row[0];
        row[0] = i;
        for (int j = 1; j <= y.length(); ++j)
        {
            const int above = row[(size_t)j];
            // The cheapest of dropping a letter of x, adding one of y, or replacing one, which is
            // free if both are equal. "siz" and "size" end at 1.
            row[(size_t)j] = std::min({ above + 1, row[(size_t)j - 1] + 1, diagonal + (x[i - 1] == y[j - 1] ? 0 : 1) });
            diagonal = above;
        }
    }
    return row.back();
}

// " (did you mean 'X'?)" for the closest name, when one is close enough to be a typing slip.
juce::String suggestion(const juce::String& typed, const juce::StringArray& names)
{
    juce::String best;
    // Allows 3 edits for short names and a third of the length for longer ones: 12 letters allow
    // 4. The comparison is strict, so the first of several equally close names is kept.
    int bestDistance = std::max(3, typed.length() / 3) + 1;
    for (const auto& n : names)
        if (const int d = editDistance(typed, n); d < bestDistance)
        {
            bestDistance = d;
            best = n;
        }
    return best.isEmpty() ? juce::String() : " (did you mean '" + best + "'?)";
}

// getFloatValue would read "12abc" as 12, so the characters are tested separately. The digit test
// refuses text such as "-" or "e".
bool isNumber(const juce::String& s)
{
    return s.isNotEmpty() && s.containsOnly("0123456789.-+eE") && s.containsAnyOf("0123456789");
}

// Runs silence through proc after the input, until the output falls below -90 dB or the tail is spent; the
// peak of the last block goes to endPeak.
template <typename Sink>
double appendTail(RoomProcessor& proc, juce::AudioBuffer<float>& block, std::optional<double> tailSeconds, double fs,
                  Sink&& sink, float& endPeak)
{
    // The limit in samples: 8 s at 48 kHz are 384000. A tail of 0 skips the loop, leaving endPeak
    // at 0 and returning 0.
    const auto limit = (int64_t)std::llround(tailSeconds.value_or(kMaxTail) * fs);
    juce::MidiBuffer midi;
    int64_t done = 0;
    endPeak = 0.0f;
    while (done < limit && stopSignalCaught == 0)
    {
        // The last block is cut to fit: 8 s at 44.1 kHz are 344 blocks of 1024 and one of 544.
        const int n = (int)std::min<int64_t>(block.getNumSamples(), limit - done);
        juce::AudioBuffer<float> view(block.getArrayOfWritePointers(), 2, 0, n);
        // The view shares the block's memory, which still holds the previous output; uncleared,
        // that would go in again as input.
        view.clear();
        proc.processBlock(view, midi);
        sink(view);
        done += n;
        endPeak = view.getMagnitude(0, n);
        // Only the automatic tail may end early; a requested length is rendered in full. The quiet
        // block has already gone to the sink, so it is part of the output.
        if (!tailSeconds && endPeak < kSilence)
            break;
    }
    return (double)done / fs;
}

// The command test's way to make the processor fail: a NaN in the first block rendered.
void injectTestFault(juce::AudioBuffer<float>& block)
{
    // Read once per process, as a static; any value other than "nan" leaves the audio alone.
    static const bool on = juce::SystemStats::getEnvironmentVariable("QX_RENDER_TEST_FAULT", {}) == "nan";
    if (on)
        block.setSample(0, 0, std::numeric_limits<float>::quiet_NaN());
}

// Peak and RMS of everything written, and where the first non-finite sample came (it must not hide in them).
struct Level
{
    float peak = 0;
    double energy = 0;
    // samples counts every channel and serves the RMS; frames counts points in time and places the
    // first bad sample. -1 means none was found.
    int64_t samples = 0, frames = 0, firstNonFinite = -1, overFullScale = 0;
    void add(const juce::AudioBuffer<float>& b)
    {
        // frames does not yet include this block, so the sum is a position in the whole output:
        // index 10 in the third block of 1024 gives 2058. Later bad samples do not replace the
        // first.
        if (const int at = firstNonFiniteFrame(b); at >= 0 && firstNonFinite < 0)
            firstNonFinite = frames + at;
        for (int ch = 0; ch < b.getNumChannels(); ++ch)
            for (int i = 0; i < b.getNumSamples(); ++i)
            {
                const float v = b.getSample(ch, i);
                // With this argument order std::max keeps the old peak when v is NaN, so the peak
                // alone would not reveal it.
                peak = std::max(peak, std::abs(v));
                // Summed in double, because a float total would soon swallow the small squares of
                // a long quiet passage.
                energy += (double)v * v;
                // A sample of exactly 1.0 is not counted as over.
                overFullScale += std::abs(v) > 1.0f ? 1 : 0;
            }
        samples += (int64_t)b.getNumSamples() * b.getNumChannels();
        frames += b.getNumSamples();
    }
    bool finite() const { return firstNonFinite < 0; }
    float rms() const { return samples > 0 ? (float)std::sqrt(energy / (double)samples) : 0.0f; }
};
} // namespace

// Until this is called, the two signals keep their default action and end the process at once.
void stopOnSignals()
{
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);
}

int stopSignal() { return stopSignalCaught; }

// Goes through time in the outer loop, so the result is the earliest bad frame in any channel and
// not the first one of channel 0. Returns -1 if all samples are finite.
int firstNonFiniteFrame(const juce::AudioBuffer<float>& audio)
{
    for (int i = 0; i < audio.getNumSamples(); ++i)
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            if (!std::isfinite(audio.getSample(ch, i)))
                return i;
    return -1;
}

// The frame counts from the start of the output, tail included: 2058 at 48 kHz reads as 0.043 s.
juce::String nonFiniteError(int64_t frame, double fs)
{
    return "the processor produced a non-finite sample (NaN or infinity) at " + juce::String((double)frame / fs, 3) +
           " s; nothing was written";
}

namespace
{
// A session file is anyone's: only a small regular file that reads as one of ours is taken (a session's text is
// capped, and the wrapping adds nine bytes).
juce::String startFromSession(RoomProcessor& proc, const Options& options)
{
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile(options.session);
    const auto read = qx::readSmallFile(file, kMaxStateTextBytes + 64);
    if (read.problem.isNotEmpty())
        return "cannot read the session '" + shownName(options.session) + "': " + read.problem;
    const auto& data = read.bytes;
    const std::vector<std::string> ids(RoomProcessor::kIds, RoomProcessor::kIds + RoomProcessor::kNumParams);
    // Decoding serves only as a test here, with the result dropped; setStateInformation below does
    // the loading from the same bytes.
    if (!decodeState(data.getData(), data.getSize(), ids))
        return "'" + shownName(options.session) + "' is not a session of " + proc.getName();
    proc.setStateInformation(data.getData(), (int)data.getSize());
    // The state must be loaded before this, as the session decides which setting is active.
    const bool wantB = options.setting == "B";
    // Nothing to switch if no setting was asked for or the wanted one already plays.
    if (options.setting.isEmpty() || wantB == proc.editing.bIsActive())
        return {};
    // Switching needs a stored second setting. This catches a session without one before
    // switchSetting is called.
    if (proc.editing.stored().other.empty())
        return "the session holds no setting " + options.setting + ": it was saved before A/B was used";
    proc.editing.switchSetting();
    return {};
}
} // namespace

// Applies the session, then the preset, then the single parameters, so each step overrides the one
// before. Returns an empty string on success; after an error the processor may already be partly
// changed. notice may be null.
juce::String configure(RoomProcessor& proc, const Options& options, juce::String* notice)
{
    if (options.session.isNotEmpty())
        if (const auto problem = startFromSession(proc, options); problem.isNotEmpty())
            return problem;

    if (options.preset.isNotEmpty())
    {
        const auto& bank = qx::presetsFor(proc.getName());
        juce::StringArray names { "Default" };
        // 0 stands for "Default" and entry i of the bank for i + 1; -1 means not found so far.
        int index = options.preset.equalsIgnoreCase("Default") ? 0 : -1;
        // Entries starting with '#' are headings. They cannot be chosen but still count: in a bank
        // of a heading and one preset, that preset has index 2.
        for (size_t i = 0; i < bank.size(); ++i)
            if (bank[i].name[0] != '#')
            {
                names.add(juce::String::fromUTF8(bank[i].name));
                if (index < 0 && options.preset.equalsIgnoreCase(names[names.size() - 1]))
                    index = (int)i + 1;
            }
        // Scanned even if a factory preset matched, to be able to tell the user about a user
        // preset of the same name.
        const auto user = qx::scanUserPresets(qx::userPresetFolder(proc.getName()), proc);
        const auto mine = std::find_if(user.begin(), user.end(),
                                       [&](const auto& u) { return u.name.equalsIgnoreCase(options.preset); });
        // A factory preset wins over a user preset with the same name, whatever the letter case.
        if (index >= 0)
        {
            if (mine != user.end() && notice != nullptr)
                *notice = "a user preset is also named '" + shownName(mine->name) + "'; the factory preset is used";
            qx::applyPreset(proc, index, true);
        }
        else if (mine != user.end())
        {
            // The scan also returns presets it found a problem with, so this has to be tested
            // before applying one.
            if (mine->problem.isNotEmpty())
                return "user preset '" + shownName(mine->name) + "' (" + shownName(mine->file.getFullPathName()) +
                       ") cannot be used: " + mine->problem;
            qx::applyUserPreset(proc, *mine);
        }
        else
        {
            // User names join the list only now, for the suggestion in the error text.
            for (const auto& u : user)
                names.add(u.name);
            return "unknown preset '" + options.preset + "'" + suggestion(options.preset, names) +
                   " (see --list-presets)";
        }
    }

    for (const auto& [id, text] : options.settings)
    {
        // Parameters are set in command-line order, so the last value given for an ID stays.
        auto* param = proc.tree.getParameter(id);
        if (param == nullptr)
        {
            juce::StringArray ids;
            for (auto* p : proc.getParameters())
                ids.add(dynamic_cast<juce::RangedAudioParameter*>(p)->getParameterID());
            return "unknown parameter '" + id + "'" + suggestion(id, ids) + " (see --list-params)";
        }
        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*>(param))
        {
            // The second argument makes the comparison ignore case.
            const int item = choice->choices.indexOf(text, true);
            if (item < 0)
                return "'" + text + "' is not a choice of " + id + suggestion(text, choice->choices) + " (" +
                       choicesOf(*choice) + ")";
            // Parameters take values from 0 to 1, so the item's index is converted first.
            param->setValueNotifyingHost(choice->convertTo0to1((float)item));
            continue;
        }
        const auto& range = param->getNormalisableRange();
        const float value = text.getFloatValue();
        // A value outside the range is refused rather than moved to the nearest limit; the limits
        // themselves are accepted.
        if (!isNumber(text) || value < range.start || value > range.end)
            return id + " takes a number from " + juce::String(range.start) + " to " + juce::String(range.end) +
                   (param->getLabel().isNotEmpty() ? " " + param->getLabel() : juce::String()) + ", not '" + text + "'";
        param->setValueNotifyingHost(param->convertTo0to1(value));
    }
    return {};
}

// Paths, reader, format and settings are checked before the output is touched. progress is called
// after each input block with the share of the input done, the tail not counted. Parts of result,
// such as the notice, may be filled even if an error is returned.
juce::String renderFile(const Options& options, Result& result, const ProgressFn& progress)
{
    const juce::File in = juce::File::getCurrentWorkingDirectory().getChildFile(options.input);
    const juce::File out = juce::File::getCurrentWorkingDirectory().getChildFile(options.output);
    std::error_code ec;
    // Different paths can lead to one file through links, so an existing output is also compared
    // on disk. With the error code passed in, a failed comparison does not throw.
    if (in == out || (out.existsAsFile() && std::filesystem::equivalent(in.getFullPathName().toStdString(),
                                                                        out.getFullPathName().toStdString(), ec)))
        return "the output would overwrite the input '" + options.input + "'";
    if (!in.existsAsFile())
        return "cannot read '" + options.input + "': no such file";

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(in));
    if (reader == nullptr)
        return "cannot read '" + options.input + "': " + whyUnreadable(in);
    if (reader->numChannels < 1 || reader->numChannels > 2)
        return "'" + options.input + "' has " + juce::String(reader->numChannels) +
               " channels; QX Room takes mono or stereo";

    // The input's extension decides the format, and the output's name must fit it: a WAV input
    // with a .flac output is refused, as nothing is converted between formats.
    auto* format = formats.findFormatForFileExtension(in.getFileExtension());
    if (format == nullptr || !format->canHandleFile(out))
        return "the output must be a " + (format ? format->getFormatName() : juce::String("matching")) +
               " like the input (" + (format ? format->getFileExtensions().joinIntoString(" ") : juce::String()) + ")";

    const double fs = reader->sampleRate;
    auto bits = (int)reader->bitsPerSample;
    const auto possible = format->getPossibleBitDepths();
    // A depth the format cannot write becomes 24 bits where offered, otherwise the last depth in
    // its list.
    if (!possible.contains(bits))
        bits = possible.contains(24) ? 24 : possible.getLast();

    RoomProcessor proc;
    // The settings are applied before prepareToPlay, so the processor is prepared with them in
    // place.
    if (const auto error = configure(proc, options, &result.notice); error.isNotEmpty())
        return error;
    const int inputs = (int)reader->numChannels;
    // The output is stereo even for a mono input, which is why the writers below get 2 channels.
    proc.setPlayConfigDetails(inputs, 2, fs, options.blockSize);
    proc.prepareToPlay(fs, options.blockSize);

    out.getParentDirectory().createDirectory();
    // Deletes its file when it goes out of scope. It is declared before the writer, so on an early
    // return the writer is destroyed first and closes the file.
    juce::TemporaryFile temp(out);
    std::unique_ptr<juce::AudioFormatWriter> writer;
    {
        auto stream = std::make_unique<juce::FileOutputStream>(temp.getFile());
        if (!stream->openedOk())
            return "cannot write '" + options.output + "'";
        const bool int32Wav = format->getFormatName() == "WAV file" && bits == 32 && !reader->usesFloatingPointData;
        if (int32Wav)
            writer = std::make_unique<Int32WavWriter>(stream.get(), fs, 2);
        else
            writer.reset(format->createWriterFor(stream.get(), fs, 2, bits, {}, 0));
        // The stream still belongs to the unique_ptr here, so this return closes it.
        if (writer == nullptr)
            return "cannot write '" + options.output + "' as " + format->getFormatName();
        // The writer owns the stream from here on; without the release it would be deleted twice.
        stream.release();
    }

    const bool floatOutput = writer->isFloatingPoint();
    Level level;
    bool writeFailed = false;
    // The level is taken first, so a block with a bad sample is not written and nothing after it
    // is either. A bad sample therefore also sets writeFailed.
    auto sink = [&](const juce::AudioBuffer<float>& b) {
        level.add(b);
        writeFailed |= !level.finite() || !writer->writeFromAudioSampleBuffer(b, 0, b.getNumSamples());
    };

    juce::AudioBuffer<float> block(2, options.blockSize);
    juce::MidiBuffer midi;
    // A file cut short renders what it really holds, not silence up to the length its header claims.
    int64_t total = reader->lengthInSamples;
    // The count is -1 for files other than WAV, which fails the first test and keeps the reader's
    // length.
    if (const auto present = wavFramesPresent(in); present >= 0 && present < total)
    {
        if (present == 0)
            return "cannot read '" + options.input + "': it holds no samples (its header claims " +
                   juce::String((double)total / fs, 2) + " s)";
        result.truncated = { total, present };
        total = present;
    }
    for (int64_t pos = 0; pos < total && !writeFailed && stopSignalCaught == 0; pos += options.blockSize)
    {
        // The last block is shorter where the length is no multiple: 2500 samples in blocks of
        // 1024 give 1024, 1024 and 452.
        const int n = (int)std::min<int64_t>(options.blockSize, total - pos);
        juce::AudioBuffer<float> view(block.getArrayOfWritePointers(), 2, 0, n);
        // The view is a window on the same memory each time, so the previous output is wiped
        // before new input is read.
        view.clear();
        reader->read(&view, 0, n, pos, true, inputs > 1);
        proc.processBlock(view, midi);
        if (pos == 0)
            injectTestFault(view);
        sink(view);
        progress((double)(pos + n) / (double)std::max<int64_t>(total, 1));
    }
    if (!writeFailed)
    {
        float endPeak = 0.0f;
        result.tailSeconds = appendTail(proc, block, options.tailSeconds, fs, sink, endPeak);
        // The automatic tail reached its limit while still audible, so the remaining level is
        // reported: a peak of 0.001 gives -60 dB.
        if (!options.tailSeconds && endPeak >= kSilence)
            result.tailCutAtDb = 20.0f * std::log10(endPeak);
    }
    // Destroying the writer completes and closes the file, which must happen before it is moved
    // into place.
    writer.reset();
    if (stopSignalCaught != 0)
        return "interrupted; nothing was written"; // the temporary file goes with it
    // Tested before writeFailed, which a bad sample sets too; the other way round it would be
    // reported as a write error.
    if (!level.finite())
        return nonFiniteError(level.firstNonFinite, fs); // the temporary file goes with it
    if (writeFailed || !temp.overwriteTargetFileWithTemporary())
        return "cannot write '" + options.output + "'";

    result.sampleRate = fs;
    result.seconds = (double)total / fs + result.tailSeconds;
    result.peak = level.peak;
    result.rms = level.rms();
    // An integer format stops at full scale; a float one keeps what is above it.
    if (!floatOutput && level.overFullScale > 0)
        result.clipped = { level.overFullScale, bits };
    return {};
}

// Feeds one sample of 1.0 to both channels, then silence, and collects all output. The processor
// must have been configured before. A stop signal or non-finite sample is not reported here;
// stopSignal and firstNonFiniteFrame tell the caller.
juce::AudioBuffer<float> impulseResponse(RoomProcessor& proc, double fs, int blockSize,
                                         std::optional<double> tailSeconds)
{
    proc.setPlayConfigDetails(2, 2, fs, blockSize);
    proc.prepareToPlay(fs, blockSize);
    juce::AudioBuffer<float> block(2, blockSize), ir(2, 0);
    auto append = [&](const juce::AudioBuffer<float>& b) {
        const int at = ir.getNumSamples();
        // The last argument keeps the samples collected so far while the buffer grows.
        ir.setSize(2, at + b.getNumSamples(), true);
        for (int ch = 0; ch < 2; ++ch)
            ir.copyFrom(ch, at, b, ch, 0, b.getNumSamples());
    };
    // A new AudioBuffer holds undefined values, so it is cleared before the impulse is set.
    block.clear();
    block.setSample(0, 0, 1.0f);
    block.setSample(1, 0, 1.0f);
    juce::MidiBuffer midi;
    proc.processBlock(block, midi);
    injectTestFault(block);
    // Must come before appendTail, which reuses the same block and overwrites it.
    append(block);
    float endPeak = 0.0f;
    appendTail(proc, block, tailSeconds, fs, append, endPeak);
    return ir;
}

// Writes 24-bit stereo, so the audio must have two channels. Returns an empty string on success,
// and an existing file is replaced only after the new one is complete.
juce::String writeWav(const juce::AudioBuffer<float>& audio, double fs, const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    juce::TemporaryFile temp(file);
    {
        auto stream = std::make_unique<juce::FileOutputStream>(temp.getFile());
        if (!stream->openedOk())
            return "cannot write '" + file.getFullPathName() + "'";
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer(wav.createWriterFor(stream.get(), fs, 2, 24, {}, 0));
        if (writer == nullptr)
            return "cannot write '" + file.getFullPathName() + "'";
        // Ownership has passed to the writer. Both end with this block, so the file is closed
        // before it replaces the target.
        stream.release();
        if (!writer->writeFromAudioSampleBuffer(audio, 0, audio.getNumSamples()))
            return "cannot write '" + file.getFullPathName() + "'";
    }
    if (!temp.overwriteTargetFileWithTemporary())
        return "cannot write '" + file.getFullPathName() + "'";
    return {};
}

void listPresets(std::ostream& out)
{
    out << "Default\n";
    // A '#' entry prints as a heading after a blank line, without its mark; the others are
    // indented below it.
    for (const auto& p : qx::presetsFor("QX Room"))
        out << (p.name[0] == '#' ? juce::String("\n") + (p.name + 1) + ":" : juce::String("  ") + p.name) << "\n";
    RoomProcessor proc;
    const auto folder = qx::userPresetFolder(proc.getName());
    out << "\nUser (" << folder.getFullPathName() << "):\n";
    // Presets that cannot be used are listed too, with the reason, so the user can see why
    // --preset refuses them.
    for (const auto& u : qx::scanUserPresets(folder, proc))
        out << "  " << shownName(u.name) << (u.problem.isNotEmpty() ? " (skipped: " + u.problem + ")" : juce::String())
            << "\n";
}

void listParams(std::ostream& out)
{
    RoomProcessor proc;
    for (auto* p : proc.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(p);
        out << ranged->getParameterID() << "  (" << ranged->getName(64) << "): ";
        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*>(ranged))
            out << choicesOf(*choice);
        else
        {
            // The limits are in plain units, the same that --set accepts.
            const auto& r = ranged->getNormalisableRange();
            out << r.start << " to " << r.end << (ranged->getLabel().isNotEmpty() ? " " + ranged->getLabel() : "");
        }
        // The default is held as a value from 0 to 1; getText turns it into the text a user would
        // read.
        out << ", default " << ranged->getText(ranged->getDefaultValue(), 64) << "\n";
    }
}
} // namespace render
