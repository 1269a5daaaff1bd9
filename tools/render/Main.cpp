// qx-room-render: runs QX Room offline over an audio file, or renders and plots its impulse response.
#include "tools/render/Plot.h"
#include "tools/render/Renderer.h"

#include "shared/presets/UserPresets.h"

#include <iostream>

namespace
{
// A progress bar on standard error, shown once a render has taken a second.
class ProgressBar
{
public:
    void update(double fraction)
    {
        const auto now = juce::Time::getMillisecondCounterHiRes();
        // Nothing shows in the first 1000 ms; after that the bar is redrawn at most every 100 ms.
        if (now - started < 1000.0 || now - lastDrawn < 100.0)
            return;
        lastDrawn = now;
        // A fraction of 0.5 gives 20 marks and 20 spaces. The fraction must stay within 0 to 1,
        // because both counts are cast to size_t.
        const int filled = (int)(fraction * 40);
        std::cerr << "\r[" << std::string((size_t)filled, '#') << std::string((size_t)(40 - filled), ' ') << "] "
                  << (int)(fraction * 100) << "%" << std::flush;
        shown = true;
    }
    ~ProgressBar()
    {
        // The longest bar is 1 + 40 + 2 + 4 = 47 characters at 100%, so 48 spaces wipe it.
        if (shown)
            std::cerr << "\r" << std::string(48, ' ') << "\r" << std::flush;
    }

private:
    double started = juce::Time::getMillisecondCounterHiRes(), lastDrawn = 0;
    bool shown = false;
};

// Full scale, 1.0, reads 0.0 dBFS and 0.5 reads -6.0; zero is kept away from the logarithm.
juce::String dbText(float linear)
{
    return linear > 0 ? juce::String(20.0f * std::log10(linear), 1) + " dBFS" : juce::String("-inf dBFS");
}

// Returns the exit status, so that callers can print and leave in one statement.
int fail(const juce::String& message)
{
    std::cerr << "qx-room-render: " << message << std::endl;
    return 1;
}

// Prints the notice and carries on, since only the returned error stops a caller; an empty string
// means success.
juce::String configure(RoomProcessor& proc, const Options& o)
{
    juce::String notice;
    const auto error = render::configure(proc, o, &notice);
    if (notice.isNotEmpty())
        std::cerr << "qx-room-render: " << notice << std::endl;
    return error;
}

// Sets up a fresh processor from the options and stores its state, so a --preset with --set
// changes on top is saved as one new preset.
int savePreset(const Options& o)
{
    RoomProcessor proc;
    if (const auto error = configure(proc, o); error.isNotEmpty())
        return fail(error);
    const auto folder = qx::userPresetFolder(proc.getName());
    if (const auto saved = qx::saveUserPreset(folder, o.savePreset, proc); saved.failed())
        return fail(saved.getErrorMessage());
    std::cout << "Saved preset '" << o.savePreset << "' -> " << qx::presetFile(folder, o.savePreset).getFullPathName()
              << std::endl;
    return 0;
}

int renderImpulse(const Options& o)
{
    RoomProcessor proc;
    if (const auto error = configure(proc, o); error.isNotEmpty())
        return fail(error);
    constexpr double fs = 48000.0;
    // Long enough by default for every band's decay curve to fall well past -25 dB.
    const auto g = proc.geo();
    // Band times of 0.5, 0.6 and 0.4 s give 1.2 * 0.6 + 0.2 = 0.92 s, and long rooms stop at 8 s.
    // An explicit --tail replaces this altogether.
    const double length = o.tailSeconds.value_or(
        std::min(8.0, 1.2 * std::max({ g.rt60[0], g.rt60[1], g.rt60[2] }) + 0.2));
    const auto ir = render::impulseResponse(proc, fs, o.blockSize, length);
    // Checked before either file is written, so a response with a NaN or infinity leaves no output
    // behind. A negative result means that none was found.
    if (const int at = render::firstNonFiniteFrame(ir); at >= 0)
        return fail(render::nonFiniteError(at, fs));
    // Relative names are resolved against the working directory; getChildFile takes an absolute
    // path as it is.
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    if (o.irOutput.isNotEmpty())
        if (const auto error = render::writeWav(ir, fs, cwd.getChildFile(o.irOutput)); error.isNotEmpty())
            return fail(error);
    if (o.plotOutput.isNotEmpty())
    {
        const auto image = render::plotImpulseResponse(ir, fs, g,
                                                       o.preset.isNotEmpty() ? o.preset : "impulse response");
        if (const auto error = render::writePng(image, cwd.getChildFile(o.plotOutput)); error.isNotEmpty())
            return fail(error);
    }
    std::cout << "Impulse response: " << juce::String(ir.getNumSamples() / fs, 2) << " s at 48000 Hz, peak "
              << dbText(ir.getMagnitude(0, ir.getNumSamples()))
              << (o.irOutput.isNotEmpty() ? " -> " + o.irOutput : juce::String())
              << (o.plotOutput.isNotEmpty() ? " (plot " + o.plotOutput + ")" : juce::String()) << std::endl;
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    // Declared first so that JUCE is set up before any of its objects is used and shut down after
    // they are gone.
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add(juce::String::fromUTF8(argv[i]));

    juce::String error;
    const auto options = parseOptions(args, error);
    if (!options)
        return fail(error + " (see --help)");
    // The modes are tried in a fixed order: help, lists, saving a preset, impulse response, then
    // file rendering. For help and lists parseOptions returns before checking the rest, so the
    // other fields must not be relied on here.
    if (options->help)
    {
        std::cout << kUsage;
        return 0;
    }
    if (options->listPresets || options->listParams)
    {
        if (options->listPresets)
            render::listPresets(std::cout);
        if (options->listParams)
            render::listParams(std::cout);
        return 0;
    }
    if (options->savePreset.isNotEmpty())
        return savePreset(*options);
    if (options->irOutput.isNotEmpty() || options->plotOutput.isNotEmpty())
        return renderImpulse(*options);

    render::Result result;
    // Installed before the render starts, so that a signal during it is there for the stopSignal
    // test below.
    render::stopOnSignals();
    {
        // The inner scope destroys the bar, which clears its line, before any message goes to the
        // same stream.
        ProgressBar bar;
        error = render::renderFile(*options, result, [&](double f) { bar.update(f); });
    }
    // Tested before the ordinary error, because the exit status differs: an interrupt, signal 2,
    // ends with 130 rather than 1.
    if (render::stopSignal() != 0)
    {
        fail(error);
        return 128 + render::stopSignal(); // the shell's convention for a program ended by a signal
    }
    if (result.notice.isNotEmpty())
        std::cerr << "qx-room-render: " << result.notice << std::endl;
    if (error.isNotEmpty())
        return fail(error);
    // From here on the render has succeeded. Truncation and clipping are only warnings on standard
    // error, and the exit status stays 0.
    if (result.truncated)
        std::cerr << "qx-room-render: '" << options->input << "' is truncated: its header claims "
                  << result.truncated->first << " samples, the file holds " << result.truncated->second
                  << "; rendered what is there" << std::endl;
    if (result.clipped)
        std::cerr << "qx-room-render: " << result.clipped->first << " samples clipped in the " << result.clipped->second
                  << "-bit output (peak " << dbText(result.peak)
                  << "); lower the output (--set out=-6) or render to a float file (32-bit float WAV)" << std::endl;
    std::cout << "Rendered " << juce::String(result.seconds, 2) << " s (" << juce::String(result.tailSeconds, 2)
              << " s tail) at " << (int)result.sampleRate << " Hz, peak " << dbText(result.peak) << ", RMS "
              << dbText(result.rms) << " -> " << options->output;
    // Set only when the tail was cut short, and added to the same summary line, which is why the
    // line ends further down.
    if (result.tailCutAtDb)
        std::cout << "; the tail was cut at the " << juce::String(result.tailSeconds, 0) << " s limit while still at "
                  << juce::String(*result.tailCutAtDb, 1) << " dBFS (ask for more with --tail SECONDS)";
    std::cout << std::endl;
    return 0;
}
