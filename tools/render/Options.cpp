/*
 * Turns the command line into an Options value in one pass from left to right, then checks how the
 * options combine. An option that takes a value pulls it through a shared helper that moves the
 * loop index on, and the first problem ends parsing with a message in error and nullopt as the
 * result. The combination checks wait until the loop is done, so options may come in any order. No
 * file is opened here; only the name endings of the --ir and --plot outputs are tested.
 */
#include "tools/render/Options.h"

// The extern declaration in the header gives this constant external linkage; a const at namespace
// scope would otherwise be visible in this source only.
const char* const kUsage =
    "usage: qx-room-render IN OUT [--session FILE [--setting A|B]] [--preset NAME] [--set ID=VALUE ...]\n"
    "                      [--tail SECONDS] [--block N]\n"
    "       qx-room-render --ir OUT.wav [--plot OUT.png] [--session FILE [--setting A|B]] [--preset NAME]\n"
    "                      [--set ID=VALUE ...]\n"
    "       qx-room-render --save-preset NAME [--preset NAME] [--set ID=VALUE ...]\n"
    "       qx-room-render --list-presets | --list-params | --help\n"
    "\n"
    "Renders a WAV, AIFF or FLAC file through QX Room and writes the result in the input's format and\n"
    "sample rate, with the room's tail appended (until it falls below -90 dB, at most 8 s, or --tail).\n"
    "Values are plain, in the parameter's own units (size 120, lowcut 80), or a choice's text\n"
    "(room=\"Stone Room\"). --ir writes the setting's impulse response at 48 kHz instead; --plot draws it.\n"
    "--save-preset writes the setting as a user preset, which the plug-in's menu and --preset then find\n"
    "(in the folder $QX_PRESETS_DIR where set). --session starts from a session as a host saved it (the\n"
    "Standalone's \"Save current state\"), playing its setting A or B with --setting; --preset and --set apply\n"
    "on top of it.\n";

std::optional<Options> parseOptions(const juce::StringArray& args, juce::String& error)
{
    Options o;
    juce::StringArray positional;
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& a = args[i];
        // Moves i past the value, so the loop does not read it again as an option. The next
        // argument is taken as it stands, even if it begins with dashes.
        auto value = [&](const char* what) -> std::optional<juce::String> {
            if (i + 1 >= args.size())
            {
                error = a + " needs " + what;
                return std::nullopt;
            }
            return args[++i];
        };
        if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--list-presets")
            o.listPresets = true;
        else if (a == "--list-params")
            o.listParams = true;
        else if (a == "--preset" || a == "--save-preset" || a == "--ir" || a == "--plot" || a == "--session")
        {
            // All five options store one string, so the conditional chain below picks the member
            // itself and assigns to it. A repeated option replaces its earlier value.
            const bool named = a == "--preset" || a == "--save-preset";
            const auto v = value(named ? "a preset name" : "a file");
            if (!v)
                return std::nullopt;
            (a == "--preset"        ? o.preset
             : a == "--save-preset" ? o.savePreset
             : a == "--ir"          ? o.irOutput
             : a == "--session"     ? o.session
                                    : o.plotOutput) = *v;
        }
        else if (a == "--setting")
        {
            const auto v = value("A or B");
            if (!v)
                return std::nullopt;
            if (!v->equalsIgnoreCase("A") && !v->equalsIgnoreCase("B"))
            {
                error = "--setting takes A or B, not '" + *v + "'";
                return std::nullopt;
            }
            // Stored in upper case because configure compares it with "B" exactly.
            o.setting = v->toUpperCase();
        }
        else if (a == "--set")
        {
            const auto v = value("ID=VALUE");
            if (!v)
                return std::nullopt;
            if (!v->containsChar('='))
            {
                error = "--set takes ID=VALUE, not '" + *v + "'";
                return std::nullopt;
            }
            // Splits at the first '=', so the value may hold more of them: "a=b=c" gives the ID
            // "a" and the value "b=c".
            o.settings.emplace_back(v->upToFirstOccurrenceOf("=", false, false).trim(),
                                    v->fromFirstOccurrenceOf("=", false, false).trim());
        }
        else if (a == "--tail" || a == "--block")
        {
            const auto v = value("a number");
            if (!v)
                return std::nullopt;
            const double number = v->getDoubleValue();
            // getDoubleValue also accepts text with trailing letters, hence the separate test of
            // the characters. A minus sign is not among them, which is why no lower bound follows.
            const bool valid = v->containsOnly("0123456789.") && v->isNotEmpty();
            if (a == "--tail")
            {
                if (!valid || number > 60)
                {
                    error = "--tail takes seconds from 0 to 60, not '" + *v + "'";
                    return std::nullopt;
                }
                // Zero is stored as a value and differs from an unset tail: it renders no tail at
                // all, where unset means the automatic one.
                o.tailSeconds = number;
            }
            else
            {
                // The range is tested on the double, before the cast, so a long row of digits
                // cannot overflow the int. The dot is not allowed here: "512.5" is refused.
                if (!v->containsOnly("0123456789") || v->isEmpty() || number < 1 || number > 65536)
                {
                    error = "--block takes a whole number of samples from 1 to 65536, not '" + *v + "'";
                    return std::nullopt;
                }
                o.blockSize = (int)number;
            }
        }
        else if (a.startsWith("--"))
        {
            error = "unknown option " + a;
            return std::nullopt;
        }
        else
            positional.add(a);
    }

    // Returns before the combination checks, so --help works beside an otherwise incomplete line.
    if (o.help || o.listPresets || o.listParams)
        return o;
    if (o.setting.isNotEmpty() && o.session.isEmpty())
    {
        error = "--setting picks a setting of a session: it needs --session";
        return std::nullopt;
    }
    // --plot alone also counts, so a picture can be drawn without writing the response.
    const bool irMode = o.irOutput.isNotEmpty() || o.plotOutput.isNotEmpty();
    if (o.savePreset.isNotEmpty())
    {
        if (irMode || positional.size() != 0)
        {
            error = "--save-preset renders nothing: it takes no files, --ir or --plot";
            return std::nullopt;
        }
        return o;
    }
    if (irMode ? positional.size() != 0 : positional.size() != 2)
    {
        error = irMode ? "--ir and --plot take no input file" : "expected an input and an output file";
        return std::nullopt;
    }
    if (!irMode)
    {
        o.input = positional[0];
        o.output = positional[1];
    }
    // Only the formats these options write; a name promising another would get the wrong bytes.
    if (o.irOutput.isNotEmpty() && !o.irOutput.endsWithIgnoreCase(".wav"))
    {
        error = "--ir writes WAV files (.wav), not '" + o.irOutput + "'";
        return std::nullopt;
    }
    if (o.plotOutput.isNotEmpty() && !o.plotOutput.endsWithIgnoreCase(".png"))
    {
        error = "--plot writes PNG pictures (.png), not '" + o.plotOutput + "'";
        return std::nullopt;
    }
    return o;
}
