// Runs the built qx-room-render as a user would and checks what it writes and says.
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "plugin/Processor.h"

#include <gtest/gtest.h>

namespace
{
// What one command line came to. When the shell itself cannot be started, run() returns -1 with
// "could not start", so a test that prints the output on failure shows that cause.
struct Run
{
    // The shell's status, which is the renderer's own since it is the last command; if the cd
    // before it fails, && skips the renderer and the cd's non-zero status comes back instead.
    int exitCode;
    juce::String output; // stdout and stderr together
};

// environment: "NAME=value " words put before the command, or empty.
Run run(const juce::File& dir, const juce::StringArray& args, const juce::String& environment = {})
{
    // Through a shell so the working folder is the test's own.
    juce::String command = "cd " + dir.getFullPathName().quoted() + " && " + environment +
                           juce::String(QX_RENDER_PATH).quoted();
    // Quoted one by one, so "Studio Drum Room" arrives as a single argument. These are double
    // quotes, inside which a shell still expands $ and backticks, so arguments given here must
    // hold neither.
    for (const auto& a : args)
        command << " " << a.quoted();
    juce::ChildProcess child;
    // The shell is handed, for example, cd "/tmp/x" && NAME=value "renderer" "take.wav" "o.wav"
    // 2>&1. An assignment in front of a command holds for that command alone, so one run's
    // environment does not reach the next.
    if (!child.start(juce::StringArray { "/bin/sh", "-c", command + " 2>&1" }))
        return { -1, "could not start" };
    // The output is drained before the wait: a child that fills the pipe stops until someone reads
    // it, and waiting first would then run into the timeout. The 60 s therefore bound just the
    // time between the end of the output and the exit.
    const auto out = child.readAllProcessOutput();
    child.waitForProcessToFinish(60000);
    return { (int)child.getExitCode(), out };
}

// A decoded audio file. A file that could not be opened leaves the defaults, with no samples, a
// rate of 0 and an empty format name, so the expectations on it fail without a crash.
struct Audio
{
    // Floating point whatever the file holds; integer samples are scaled to the range -1 to 1.
    juce::AudioBuffer<float> samples;
    double rate = 0;
    // The depth stored in the file, not that of the buffer above.
    int bits = 0;
    juce::String format;
};

// Decodes a whole file into memory, picking the format from those JUCE registers as basic ones. It
// returns an empty Audio for a missing or unreadable file, so tests assert on the exit code or the
// sizes before they index samples.
Audio read(const juce::File& f)
{
    juce::AudioFormatManager m;
    m.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> r(m.createReaderFor(f));
    Audio a;
    if (r == nullptr)
        return a;
    // Sized before reading, because read() fills the buffer it is given and does not enlarge it.
    a.samples.setSize((int)r->numChannels, (int)r->lengthInSamples);
    r->read(&a.samples, 0, (int)r->lengthInSamples, 0, true, true);
    a.rate = r->sampleRate;
    a.bits = (int)r->bitsPerSample;
    a.format = r->getFormatName();
    return a;
}

// A plucked-tone-and-noise test signal written in the given format.
void write(const juce::File& f, juce::AudioFormat& format, double rate, int channels, int bits, double seconds)
{
    juce::AudioBuffer<float> b(channels, (int)(rate * seconds));
    // A fixed seed gives the same noise on each run, so levels and lengths measured from the file
    // do not vary between runs.
    juce::Random random(5);
    for (int i = 0; i < b.getNumSamples(); ++i)
    {
        const double t = i / rate;
        // The tone starts near 0.4 and decays as exp(-4t), to about 0.054 after half a second. The
        // noise lies between 0 and 0.02, so the sum stays below 0.42 and the input itself does not
        // clip.
        const float v = (float)(0.4 * std::sin(2 * M_PI * 196 * t) * std::exp(-4 * t)) + random.nextFloat() * 0.02f;
        // One value per frame goes to all channels, so a stereo file has identical left and right
        // sides.
        for (int ch = 0; ch < channels; ++ch)
            b.setSample(ch, i, v);
    }
    // FileOutputStream appends to a file that exists already, which would leave the new audio
    // behind the old bytes.
    f.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream>(f);
    std::unique_ptr<juce::AudioFormatWriter> w(
        format.createWriterFor(stream.get(), rate, (unsigned)channels, bits, {}, 0));
    // The writer deletes the stream from here on; keeping it in this pointer as well would delete
    // it twice.
    stream.release();
    // The writer is destroyed as the function returns, and that completes the header and closes
    // the file. The file can be read after the return, not before.
    w->writeFromAudioSampleBuffer(b, 0, b.getNumSamples());
}

// A WAV file's bytes written by hand: any format tag and bit depth, a sine in whatever the samples hold, and
// optionally fewer data bytes than the header claims.
void writeRawWav(const juce::File& f, int tag, int bits, int frames, int bytesHeld = -1)
{
    // There is one channel, so a block is one sample: 64 bits make 8 bytes, and 4410 frames claim
    // 35280 bytes of data.
    const int blockAlign = bits / 8, dataBytes = frames * blockAlign;
    juce::MemoryOutputStream out;
    out.write("RIFF", 4);
    // The RIFF size counts what follows it: 4 bytes of "WAVE", 24 for the format chunk with its
    // header and 8 for the data chunk's header make 36, plus the data. JUCE's writeInt and
    // writeShort are little-endian, as RIFF requires.
    out.writeInt(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    // The length of the format chunk's body, the six fields that follow: 2 + 2 + 4 + 4 + 2 + 2
    // bytes.
    out.writeInt(16);
    out.writeShort((short)tag);
    out.writeShort(1);
    out.writeInt(44100);
    out.writeInt(44100 * blockAlign);
    out.writeShort((short)blockAlign);
    out.writeShort((short)bits);
    out.write("data", 4);
    // The claimed length, written in full even when bytesHeld makes the loop below stop early;
    // that gap is what makes a file truncated.
    out.writeInt(dataBytes);
    // A negative bytesHeld writes all the frames. With 16 bits and 2 * 8820 bytes held, 8820
    // samples follow a header that claims 44100; with 0, none do.
    for (int i = 0; i < (bytesHeld >= 0 ? bytesHeld / blockAlign : frames); ++i)
    {
        const double v = 0.5 * std::sin(2 * M_PI * 440 * i / 44100.0);
        // The branch goes by bit depth alone and ignores the tag, so 32 bits hold integers even
        // under a float tag. Depths other than 16, 32 and 64 put one byte per frame, which fits
        // the block size just for 8 bits.
        if (bits == 32)
            out.writeInt((int)(v * 2147483647.0));
        else if (bits == 64)
            out.writeDouble(v);
        else if (bits == 16)
            out.writeShort((short)(v * 32767));
        else
            out.writeByte((char)(v * 100));
    }
    f.replaceWithData(out.getData(), out.getDataSize());
}

// Reads the WAV format tag, 1 for integer PCM and 3 for floating point, which tells apart two
// files of the same bit depth.
int16_t formatTagOf(const juce::File& f)
{
    juce::FileInputStream in(f);
    // 12 bytes of RIFF header and 8 of chunk header come before the tag, so this holds for files
    // whose format chunk comes first.
    in.setPosition(20);
    return in.readShort();
}

// Gives each test a folder of its own holding just take.wav, in which run() then starts the
// renderer. Tests that count the files left behind rely on that single file, so another one added
// to SetUp changes their expected numbers.
class RenderCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // createTempFile picks an unused name and creates nothing, so the name can become a folder
        // on the next line.
        dir = juce::File::createTempFile("qx-render");
        dir.createDirectory();
        juce::WavAudioFormat wav;
        // 1.5 s at 44100 Hz are 66150 frames, in 16-bit stereo.
        write(dir.getChildFile("take.wav"), wav, 44100, 2, 16, 1.5);
    }
    void TearDown() override { dir.deleteRecursively(); }
    juce::File dir;
};
} // namespace

TEST_F(RenderCommand, RendersAFileWithAPresetAndOverrides)
{
    // The room is chosen by name and the width by number, both on top of a factory preset.
    const auto r = run(dir, { "take.wav", "room.wav", "--preset", "Studio Drum Room", "--set", "room=Stone Room",
                              "--set", "width=50" });
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(r.output.startsWith("Rendered ")) << r.output;
    EXPECT_TRUE(r.output.contains("peak") && r.output.contains("RMS")) << r.output;

    // Both files are decoded the same way, so their formats, lengths and samples can be compared
    // directly.
    const auto in = read(dir.getChildFile("take.wav")), out = read(dir.getChildFile("room.wav"));
    EXPECT_EQ(out.format, in.format);
    EXPECT_EQ(out.rate, 44100.0);
    EXPECT_EQ(out.bits, 16);
    ASSERT_EQ(out.samples.getNumChannels(), 2);
    EXPECT_GT(out.samples.getNumSamples(), in.samples.getNumSamples() + 44100 / 2); // a stone room's tail
    // The tail is limited to 8 s: 66150 + 352800 frames, with 1024 more allowed.
    EXPECT_LE(out.samples.getNumSamples(), in.samples.getNumSamples() + 8 * 44100 + 1024);
    // The largest change on the left channel over the input's length. A render that merely copied
    // the input and added silence would pass the length checks but leave this at 0.
    float difference = 0;
    for (int i = 0; i < in.samples.getNumSamples(); ++i)
        difference = std::max(difference, std::abs(out.samples.getSample(0, i) - in.samples.getSample(0, i)));
    EXPECT_GT(difference, 0.01f);
}

TEST_F(RenderCommand, KeepsAMonoFlacsFormatAndRateAndHonoursTheTail)
{
    juce::FlacAudioFormat flac;
    write(dir.getChildFile("voice.flac"), flac, 96000, 1, 24, 0.5);
    // The folder "out" does not exist yet, so the renderer has to make it. A block of 333 does not
    // divide the 72000 output frames (216 blocks leave 72 over), so an output rounded up to whole
    // blocks would fail the length check.
    const auto r = run(dir, { "voice.flac", "out/voice-room.flac", "--tail", "0.25", "--block", "333" });
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const auto out = read(dir.getChildFile("out/voice-room.flac"));
    EXPECT_EQ(out.format, "FLAC file");
    EXPECT_EQ(out.rate, 96000.0);
    EXPECT_EQ(out.bits, 24);
    EXPECT_EQ(out.samples.getNumChannels(), 2);
    // Half a second of input and a quarter second of tail at 96000 Hz, exactly. The mono input
    // comes out in stereo.
    EXPECT_EQ(out.samples.getNumSamples(), 48000 + 24000);
}

TEST_F(RenderCommand, ImpulseResponseAndItsPlot)
{
    // No input file is given here, so the rate checked below is the renderer's own choice and not
    // one taken over from a file.
    const auto r = run(dir, { "--ir", "ir.wav", "--plot", "ir.png", "--preset", "Vocal Booth" });
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const auto ir = read(dir.getChildFile("ir.wav"));
    EXPECT_EQ(ir.rate, 48000.0);
    EXPECT_GT(ir.samples.getMagnitude(0, ir.samples.getNumSamples()), 0.01f);
    const auto image = juce::ImageFileFormat::loadFrom(dir.getChildFile("ir.png"));
    EXPECT_EQ(image.getWidth(), 1200);
    EXPECT_EQ(image.getHeight(), 1340);
    // The echo density panel at the bottom carries the microphones' curves (orange over cyan where they meet).
    int curve = 0;
    // The bounds are pixel positions within the 1200 by 1340 picture, so a change to the plot's
    // layout means moving them too.
    for (int y = 1080; y < 1300; ++y)
        for (int x = 90; x < 970; ++x)
        {
            const auto c = image.getPixelAt(x, y);
            // The distance between the strongest and the weakest colour component. Greys, black
            // and white give 0 or close to it, while a saturated orange such as 255, 165, 0 gives
            // 255, so coloured lines count and a neutral background does not.
            const int spread = std::max({ c.getRed(), c.getGreen(), c.getBlue() }) -
                               std::min({ c.getRed(), c.getGreen(), c.getBlue() });
            curve += spread > 120 ? 1 : 0;
        }
    EXPECT_GT(curve, 300);
}

TEST_F(RenderCommand, ListsWhatCanBeChosen)
{
    const auto presets = run(dir, { "--list-presets" });
    EXPECT_EQ(presets.exitCode, 0);
    EXPECT_TRUE(presets.output.contains("Plimo Drum Bus") && presets.output.contains("Guitar amps:"));
    const auto params = run(dir, { "--list-params" });
    EXPECT_EQ(params.exitCode, 0);
    EXPECT_TRUE(params.output.contains("lowcut  (Low Cut): 20 to 600 Hz, default 30"));
    EXPECT_TRUE(run(dir, { "--help" }).output.contains("usage: qx-room-render"));
}

// A setting saved from a script is found by name, listed under "User" beside a file that cannot be used,
// and renders exactly as the same values given on the command line.
TEST_F(RenderCommand, SavesFindsAndListsUserPresets)
{
    const auto folder = dir.getChildFile("presets");
    // The trailing space separates the assignment from the command that run() puts after it. The
    // folder does not exist yet; the first save has to make it.
    const juce::String env = "QX_PRESETS_DIR=" + folder.getFullPathName().quoted() + " ";
    // The same words serve for saving the preset and for the direct render it is compared with, so
    // the two cannot drift apart.
    const juce::StringArray setting { "--preset", "Vocal Booth", "--set", "size=120", "--set", "mictype=Pencil" };
    // Takes its list by value and appends the setting to that copy, so the mode option comes first
    // and the shared setting stays as it is.
    auto with = [&](juce::StringArray first) {
        first.addArray(setting);
        return first;
    };
    auto saved = run(dir, with({ "--save-preset", "My Booth" }), env);
    ASSERT_EQ(saved.exitCode, 0) << saved.output;
    EXPECT_TRUE(folder.getChildFile("My Booth.xml").existsAsFile());
    EXPECT_FALSE(dir.getChildFile("ir.wav").exists()); // nothing rendered

    // Asked for in lower case although saved as "My Booth": user presets are found whatever the
    // case.
    ASSERT_EQ(run(dir, { "--ir", "mine.wav", "--preset", "my booth" }, env).exitCode, 0);
    ASSERT_EQ(run(dir, with({ "--ir", "given.wav" }), env).exitCode, 0);
    const auto mine = read(dir.getChildFile("mine.wav")), given = read(dir.getChildFile("given.wav"));
    // Stops the test on a length mismatch, since the loop below indexes both buffers by the length
    // of the first.
    ASSERT_EQ(mine.samples.getNumSamples(), given.samples.getNumSamples());
    float worst = 0;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < mine.samples.getNumSamples(); ++i)
            worst = std::max(worst, std::abs(mine.samples.getSample(ch, i) - given.samples.getSample(ch, i)));
    // A small tolerance and not equality: the preset's values have been through the text of its
    // file on the way.
    EXPECT_LT(worst, 1e-6f);

    // A user preset with a factory preset's name: the factory one wins, and the renderer says so.
    ASSERT_EQ(run(dir, { "--save-preset", "Huge Warehouse", "--set", "room=Booth" }, env).exitCode, 0);
    // The clash is a remark and not an error: the exit code stays 0 and the render goes ahead.
    const auto clash = run(dir, { "--ir", "clash.wav", "--preset", "Huge Warehouse" }, env);
    EXPECT_EQ(clash.exitCode, 0);
    EXPECT_TRUE(clash.output.contains("the factory preset is used")) << clash.output;

    folder.getChildFile("Broken.xml").replaceWithText("<QXPreset><PARAM id=\"size\" value=\"inf\"/></QXPreset>");
    const auto list = run(dir, { "--list-presets" }, env);
    EXPECT_TRUE(list.output.contains("\nUser (")) << list.output;
    EXPECT_TRUE(list.output.contains("  Broken (skipped: 'size' is 'inf'")) << list.output;
    // Searching after "User (" makes sure the name stands in the user section, and the line break
    // right after it shows that no reason for skipping follows.
    EXPECT_TRUE(list.output.fromFirstOccurrenceOf("User (", false, false).contains("  My Booth\n"));
    // A file name that would move the terminal, ring it, or make a line of its own is listed on its line.
    folder.getChildFile(juce::String::fromUTF8("Evil\x1b[31m\r\x07\nFake line.xml"))
        .replaceWithText("<QXPreset><PARAM id=\"size\" value=\"120\"/></QXPreset>");
    const auto evil = run(dir, { "--list-presets" }, env).output;
    for (const char control : { '\x1b', '\r', '\x07' })
        EXPECT_FALSE(evil.containsChar(control)) << (int)control;
    // Each control character becomes one space: the escape gives the one before "[31m", and the
    // carriage return, bell and line feed give the three before "Fake line".
    EXPECT_TRUE(evil.contains("\n  Evil [31m   Fake line\n")) << evil;
    // DEL here, and a right-to-left override in the next line: both are refused in a name to be
    // saved, while the listing above has to cope with whatever names the folder already holds.
    EXPECT_EQ(run(dir, { "--save-preset", juce::String::fromUTF8("a\x7f") }, env).exitCode, 1);
    EXPECT_EQ(run(dir, { "--save-preset", juce::String::fromUTF8("abc\xe2\x80\xaetxt.exe") }, env).exitCode, 1);
    // The listing skips a broken preset and goes on, but asking for it by name is an error.
    const auto broken = run(dir, { "--ir", "b.wav", "--preset", "Broken" }, env);
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_TRUE(broken.output.contains("cannot be used")) << broken.output;

    // Refused: a name no file can hold, and a folder that cannot be made.
    EXPECT_EQ(run(dir, { "--save-preset", "a/b" }, env).exitCode, 1);
    dir.getChildFile("taken").replaceWithText("a file where the folder should be");
    const auto blocked = run(dir, { "--save-preset", "x" },
                             "QX_PRESETS_DIR=" + dir.getChildFile("taken").getFullPathName().quoted() + " ");
    EXPECT_EQ(blocked.exitCode, 1);
    EXPECT_TRUE(blocked.output.contains("cannot be made")) << blocked.output;
}

TEST_F(RenderCommand, RefusesBadRequestsWithOneClearLine)
{
    // The extension promises audio and the content is not, which should give a different message
    // from that of a missing file.
    dir.getChildFile("notes.wav").replaceWithText("these are not samples");
    struct Case
    {
        juce::StringArray args;
        const char* says;
    };
    // A new case must fail before anything is written, since the loop checks after each one that
    // no output appeared. "./take.wav" is the input under another spelling, so comparing the two
    // arguments as text would not catch it.
    const Case cases[] = {
        { { "missing.wav", "o.wav" }, "cannot read 'missing.wav'" },
        { { "notes.wav", "o.wav" }, "cannot read 'notes.wav': it is not WAV, AIFF or FLAC audio" },
        { { "take.wav", "o.wav", "--preset", "Nope" }, "unknown preset 'Nope'" },
        { { "take.wav", "o.wav", "--set", "foo=1" }, "unknown parameter 'foo'" },
        { { "take.wav", "o.wav", "--set", "room=Cave" }, "'Cave' is not a choice of room" },
        { { "take.wav", "o.wav", "--set", "size=500" }, "size takes a number from 75 to 135" },
        { { "take.wav", "/proc/no/such/o.wav" }, "cannot write" },
        { { "take.wav", "take.wav" }, "would overwrite the input" },
        { { "take.wav", "./take.wav" }, "would overwrite the input" },
        { { "take.wav", "o.flac" }, "the output must be a WAV file" },
        { { "take.wav" }, "expected an input and an output file" },
        { { "take.wav", "o.wav", "--block", "0" }, "--block takes a whole number" },
        { { "--ir", "ir.flac" }, "--ir writes WAV files (.wav), not 'ir.flac'" },
        { { "--ir", "ir.wav", "--plot", "ir.jpg" }, "--plot writes PNG pictures (.png), not 'ir.jpg'" },
        { { "take.wav", "o.wav", "--preset", "Stone Ambiance" },
          "unknown preset 'Stone Ambiance' (did you mean 'Stone Ambience'?)" },
        { { "take.wav", "o.wav", "--set", "room=Warehose" },
          "'Warehose' is not a choice of room (did you mean 'Warehouse'?)" },
        { { "take.wav", "o.wav", "--set", "lowcutt=80" }, "unknown parameter 'lowcutt' (did you mean 'lowcut'?)" },
    };
    juce::MemoryBlock original, after;
    // Taken before the loop and compared after it, because two of the cases name the input as
    // their output.
    dir.getChildFile("take.wav").loadFileAsData(original);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.args.joinIntoString(" "));
        const auto r = run(dir, c.args);
        EXPECT_NE(r.exitCode, 0);
        EXPECT_TRUE(r.output.startsWith("qx-room-render: ")) << r.output;
        EXPECT_TRUE(r.output.contains(c.says)) << r.output;
        // trim() drops the final line break, so one still found would mean a second line of
        // output.
        EXPECT_EQ(r.output.trim().indexOfChar('\n'), -1) << r.output;
        EXPECT_FALSE(dir.getChildFile("o.wav").exists());
        EXPECT_FALSE(dir.getChildFile("ir.flac").exists() || dir.getChildFile("ir.jpg").exists());
    }
    dir.getChildFile("take.wav").loadFileAsData(after);
    EXPECT_EQ(after, original);
}

TEST_F(RenderCommand, ABrokenRenderIsNeverReportedAsSuccess)
{
    // A NaN injected into the processor's first block, for a file and for an impulse response.
    for (const auto& args :
         { juce::StringArray { "take.wav", "room.wav" }, juce::StringArray { "--ir", "ir.wav", "--plot", "ir.png" } })
    {
        SCOPED_TRACE(args.joinIntoString(" "));
        const auto r = run(dir, args, "QX_RENDER_TEST_FAULT=nan ");
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.output.startsWith("qx-room-render: the processor produced a non-finite sample")) << r.output;
        // The fault sits in the first block, hence the time of zero in the message.
        EXPECT_TRUE(r.output.contains("at 0.000 s; nothing was written")) << r.output;
        EXPECT_EQ(r.output.trim().indexOfChar('\n'), -1) << r.output;
        // Nothing beside the input: no output, no temporary file.
        EXPECT_EQ(dir.findChildFiles(juce::File::findFiles, false).size(), 1);
    }
    // And without the fault the same file renders.
    EXPECT_EQ(run(dir, { "take.wav", "room.wav" }).exitCode, 0);
}

TEST_F(RenderCommand, NamesInAnyCaseAndATailCutShort)
{
    // Preset and choice names whatever their case.
    const auto r = run(
        dir, { "take.wav", "lower.wav", "--preset", "stone ambience", "--set", "room=wood room", "--tail", "0.5" });
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_FALSE(r.output.contains("tail was cut")) << r.output; // an asked-for length is no surprise

    // The longest room at 135 %, played loud, is still well above -90 dBFS after 8 s: the summary says so, and
    // how to get more.
    const auto cut = run(dir, { "take.wav", "long.wav", "--set", "room=Warehouse", "--set", "surface=Live", "--set",
                                "size=135", "--set", "out=12" });
    ASSERT_EQ(cut.exitCode, 0) << cut.output;
    // The text ends in a minus sign because the remaining level is below 0 dBFS; the figure itself
    // is left out, so a small change in the sound does not break the test.
    EXPECT_TRUE(cut.output.contains("; the tail was cut at the 8 s limit while still at -")) << cut.output;
    EXPECT_TRUE(cut.output.contains("dBFS (ask for more with --tail SECONDS)")) << cut.output;
    EXPECT_EQ(cut.output.trim().indexOfChar('\n'), -1) << cut.output;

    // A short room ends on its own.
    const auto booth = run(dir, { "take.wav", "booth.wav", "--set", "room=booth" });
    ASSERT_EQ(booth.exitCode, 0) << booth.output;
    EXPECT_FALSE(booth.output.contains("tail was cut")) << booth.output;
}

TEST_F(RenderCommand, InputsOfEveryKindGetAnHonestAnswer)
{
    // Tag 7 is mu-law. The bytes are no real mu-law encoding, which does not matter here, as the
    // file is refused for its format.
    writeRawWav(dir.getChildFile("mulaw.wav"), 7, 8, 4410);
    writeRawWav(dir.getChildFile("double.wav"), 3, 64, 4410);
    writeRawWav(dir.getChildFile("int32.wav"), 1, 32, 4410);
    writeRawWav(dir.getChildFile("cut.wav"), 1, 16, 44100, 2 * 8820);
    // The header claims 44100 samples, the 1.00 s quoted in the message, and no data follows.
    writeRawWav(dir.getChildFile("nothing.wav"), 1, 16, 44100, 0);
    dir.getChildFile("empty.wav").create();
    struct Case
    {
        juce::StringArray args;
        // 0 for the inputs that are rendered all the same, with a remark about what was cut or
        // clipped; 1 for those refused.
        int exitCode;
        const char* says; // in the output, stdout and stderr together
    };
    // The refused cases write to o.wav and the rendered ones to names of their own, so one check
    // in the loop, that o.wav does not exist, suits them all. For loud.wav the input stays below
    // 0.42, so the clipping comes from the raised output setting.
    const Case cases[] = {
        { { "mulaw.wav", "o.wav" }, 1, "cannot read 'mulaw.wav': mu-law WAV is not supported" },
        { { "double.wav", "o.wav" }, 1, "cannot read 'double.wav': 64-bit float WAV is not supported" },
        { { "empty.wav", "o.wav" }, 1, "cannot read 'empty.wav': the file is empty" },
        { { "nothing.wav", "o.wav" }, 1, "cannot read 'nothing.wav': it holds no samples (its header claims 1.00 s)" },
        { { "cut.wav", "cut-room.wav", "--tail", "0" },
          0,
          "'cut.wav' is truncated: its header claims 44100 samples, the file holds 8820; rendered what is there" },
        { { "take.wav", "loud.wav", "--set", "mix=0", "--set", "out=12", "--tail", "0" },
          0,
          "samples clipped in the 16-bit output (peak " },
        { { "int32.wav", "int32-room.wav", "--tail", "0" }, 0, "Rendered 0.10 s" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.args.joinIntoString(" "));
        const auto r = run(dir, c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
        EXPECT_TRUE(r.output.contains(c.says)) << r.output;
        EXPECT_FALSE(dir.getChildFile("o.wav").exists());
    }
    // What is really there, not silence up to the claimed length; a 32-bit integer input stays integer.
    EXPECT_EQ(read(dir.getChildFile("cut-room.wav")).samples.getNumSamples(), 8820);
    const auto int32 = read(dir.getChildFile("int32-room.wav"));
    EXPECT_EQ(int32.bits, 32);
    // The depth alone would not settle it, since a floating-point file can have 32 bits as well.
    EXPECT_EQ(formatTagOf(dir.getChildFile("int32-room.wav")), 1);
    EXPECT_GT(int32.samples.getMagnitude(0, 0, int32.samples.getNumSamples()), 0.01f);
}

TEST_F(RenderCommand, InterruptedRendersLeaveNothingBehind)
{
    juce::WavAudioFormat wav;
    // Rendered a sample at a time, 30 s take far longer than the half second before the signal on any machine.
    write(dir.getChildFile("long.wav"), wav, 44100, 2, 16, 30.0);
    // A shell without job control starts background commands with SIGINT ignored, so the INT round
    // works only if the renderer installs a handler of its own for that signal.
    for (const char* signal : { "TERM", "INT" })
    {
        SCOPED_TRACE(signal);
        // Started in the background, stopped a moment later, its status reported by the shell.
        const auto command = "(" + juce::String(QX_RENDER_PATH).quoted() +
                             " long.wav room.wav --block 1 & pid=$!; sleep 0.5; kill -" + signal +
                             " $pid; wait $pid; echo status $?)";
        juce::ChildProcess child;
        ASSERT_TRUE(child.start(juce::StringArray {
            "/bin/sh", "-c", "cd " + dir.getFullPathName().quoted() + " && " + command + " 2>&1" }));
        const auto out = child.readAllProcessOutput();
        child.waitForProcessToFinish(60000);
        EXPECT_TRUE(out.contains("qx-room-render: interrupted; nothing was written")) << out;
        // Shells report 128 plus the signal's number: 15 for TERM gives 143, 2 for INT gives 130.
        EXPECT_TRUE(out.contains(juce::String("status ") + (juce::String(signal) == "TERM" ? "143" : "130"))) << out;
        EXPECT_EQ(dir.findChildFiles(juce::File::findFiles, false).size(), 2) << out; // take.wav and long.wav
    }
}

// A session as the Standalone's "Save current state" writes it: A the defaults, B the warehouse crushed, B playing;
// and one saved before A/B was used.
TEST_F(RenderCommand, ASessionsSettingsAAndBRenderEachTheirOwn)
{
    {
        RoomProcessor proc;
        juce::MemoryBlock blob;
        proc.getStateInformation(blob);
        // Saved before the switch below, so this session holds a single setting.
        dir.getChildFile("single.state").replaceWithData(blob.getData(), blob.getSize());
        // From here on changes go to setting B; A keeps the defaults.
        proc.editing.switchSetting();
        // The values are in the parameters' own units, and setValueNotifyingHost takes 0 to 1,
        // hence the conversion through each parameter's range.
        for (const auto& [id, plain] : { std::pair { "room", 4.0f }, { "crush", 60.0f } })
            proc.tree.getParameter(id)->setValueNotifyingHost(proc.tree.getParameterRange(id).convertTo0to1(plain));
        proc.getStateInformation(blob);
        dir.getChildFile("pair.state").replaceWithData(blob.getData(), blob.getSize());
    }
    // "a" and "B" show that the letter's case does not matter. Without --setting, the setting that
    // was playing when the session was saved is used.
    for (const auto& [name, args] :
         { std::pair { "a.wav", juce::StringArray { "--session", "pair.state", "--setting", "a" } },
           { "b.wav", juce::StringArray { "--session", "pair.state", "--setting", "B" } },
           { "saved.wav", juce::StringArray { "--session", "pair.state" } },
           { "single.wav", juce::StringArray { "--session", "single.state", "--setting", "A" } },
           { "plain.wav", juce::StringArray {} } })
    {
        auto all = juce::StringArray { "--ir", name };
        all.addArray(args);
        const auto r = run(dir, all);
        ASSERT_EQ(r.exitCode, 0) << name << ": " << r.output;
    }
    const auto a = read(dir.getChildFile("a.wav")).samples, b = read(dir.getChildFile("b.wav")).samples;
    // Compares sample by sample with no tolerance, lengths first so that the loop stays inside
    // both buffers. It takes both files to have the same number of channels.
    const auto same = [](const juce::AudioBuffer<float>& x, const juce::AudioBuffer<float>& y) {
        if (x.getNumSamples() != y.getNumSamples())
            return false;
        for (int ch = 0; ch < x.getNumChannels(); ++ch)
            for (int i = 0; i < x.getNumSamples(); ++i)
                if (!juce::exactlyEqual(x.getSample(ch, i), y.getSample(ch, i)))
                    return false;
        return true;
    };
    // Without this the equalities below would prove little: a renderer that ignored the session
    // would satisfy them all.
    EXPECT_FALSE(same(a, b));
    EXPECT_TRUE(same(b, read(dir.getChildFile("saved.wav")).samples)); // what was playing when saved
    EXPECT_TRUE(same(a, read(dir.getChildFile("plain.wav")).samples)); // A is the defaults
    // A session with one setting answers to A, while asking it for B is refused below.
    EXPECT_TRUE(same(a, read(dir.getChildFile("single.wav")).samples));

    // It has the element names of a session but is plain text, and the renderer has to refuse it.
    dir.getChildFile("notes.state").replaceWithText("<QXRoom><PARAM id=\"room\" value=\"1\"/></QXRoom>");
    struct Case
    {
        juce::StringArray args;
        const char* says;
    };
    // The "." names a folder: it exists but cannot be read as a session, so it gets the same
    // message as a missing file.
    const Case refused[] = {
        { { "--ir", "o.wav", "--setting", "B" }, "--setting picks a setting of a session: it needs --session" },
        { { "--ir", "o.wav", "--session", "pair.state", "--setting", "C" }, "--setting takes A or B, not 'C'" },
        { { "--ir", "o.wav", "--session", "single.state", "--setting", "B" }, "the session holds no setting B" },
        { { "--ir", "o.wav", "--session", "missing.state" }, "cannot read the session 'missing.state'" },
        { { "--ir", "o.wav", "--session", "." }, "cannot read the session '.'" },
        { { "--ir", "o.wav", "--session", "notes.state" }, "'notes.state' is not a session of QX Room" },
    };
    for (const auto& c : refused)
    {
        SCOPED_TRACE(c.args.joinIntoString(" "));
        const auto r = run(dir, c.args);
        EXPECT_NE(r.exitCode, 0);
        EXPECT_TRUE(r.output.contains(c.says)) << r.output;
        EXPECT_FALSE(dir.getChildFile("o.wav").exists());
    }
}
