/*
 * Keeps the user's presets as flat XML files and brings them back into a processor's parameters.
 * Saving runs from a name check through the parameters' plain values to a whole-file write;
 * loading runs from a size-limited read through a text check, the flat reader and a range check
 * against the processor's own parameters into a UserPreset, which is then applied as gestures.
 * Nothing is cached between calls: the folder is the only state, so each scan reads it afresh.
 * Failures come back as text for the user, in UserPreset::problem or a juce::Result.
 */
#include "shared/presets/UserPresets.h"

#include "shared/editor/Gesture.h"

#include "shared/presets/FlatXml.h"
#include "shared/presets/PresetFiles.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <unistd.h>

namespace qx
{
namespace
{
// Written by a save and required by a load (ignoring case), so a change here makes every preset
// already on disk unreadable.
constexpr const char* kRoot = "QXPreset";

// In the processor's order, which is also the order of a saved file. A parameter that is not a
// RangedAudioParameter is left out, and so is neither saved, checked nor reset. The pointers stay
// the processor's.
std::vector<juce::RangedAudioParameter*> rangedParameters(juce::AudioProcessor& processor)
{
    std::vector<juce::RangedAudioParameter*> all;
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(p))
            all.push_back(ranged);
    return all;
}

// Empty where the build defines no plug-in version. It is only written into the file: reading
// never compares it, and unknown IDs are skipped whatever version wrote them.
juce::String productVersion()
{
#ifdef JucePlugin_VersionString
    return JucePlugin_VersionString;
#else
    return {};
#endif
}

// A preset is a page of text; anything much larger is not one, and is not read.
constexpr size_t kMaxPresetBytes = 64 * 1024;

// Text taken from a file, fit to show in a menu: one line, at most 32 characters.
juce::String shown(const std::string& text) { return juce::String::fromUTF8(printable(text, 32).c_str()); }
juce::String shown(const juce::String& text) { return shown(text.toStdString()); }

// The plug-in a preset must belong to, and its parameters' ranges by ID.
struct Ours
{
    // The product is the same getName() that a save writes, so the two compare equal. A scan
    // builds this once and uses it for all its files.
    explicit Ours(juce::AudioProcessor& processor) : product(processor.getName())
    {
        for (auto* p : rangedParameters(processor))
            ranges.emplace(p->getParameterID(), p->getNormalisableRange());
    }
    juce::String product;
    std::map<juce::String, juce::NormalisableRange<float>> ranges;
};

// Text as presets are written: UTF-8 with every sequence whole, and no NUL.
bool isUtf8Text(const juce::MemoryBlock& bytes)
{
    const auto* p = static_cast<const unsigned char*>(bytes.getData());
    const size_t n = bytes.getSize();
    for (size_t i = 0; i < n; ++i)
    {
        const unsigned c = p[i];
        // How many continuation bytes must follow, or -1 for a byte that cannot start a sequence:
        // NUL, a stray 0x80 to 0xbf, 0xc0 and 0xc1 (overlong forms only) and 0xf5 upwards (past
        // U+10FFFF). The letter é is 0xc3 0xa9, so 0xc3 gives 1.
        const int more = c == 0                  ? -1
                         : c < 0x80              ? 0
                         : c >= 0xc2 && c < 0xe0 ? 1
                         : c >= 0xe0 && c < 0xf0 ? 2
                         : c >= 0xf0 && c < 0xf5 ? 3
                                                 : -1;
        // n - 1 - i is what is left after this byte and cannot wrap, as i < n. A 0xe2 with one
        // byte after it needs 2 and is refused, so the loop below stays inside the block.
        if (more < 0 || n - 1 - i < (size_t)more)
            return false;
        for (int k = 0; k < more; ++k)
            if ((p[++i] & 0xc0) != 0x80)
                return false;
    }
    return true;
}

// Reads a preset's bytes into values by parameter ID; returns why they are not a preset of this plug-in, or
// empty. The family's strict reader parses them from memory: no DOCTYPE, so no entity but XML's own five and no
// other file named; nothing nested, no attribute or parameter given twice.
juce::String readPresetText(const juce::MemoryBlock& bytes, const Ours& ours,
                            std::vector<std::pair<juce::String, float>>& values)
{
    if (bytes.isEmpty())
        return "the file is empty";
    if (!isUtf8Text(bytes))
        return "not a preset file (binary, not text)";
    const auto read = readFlatXml(static_cast<const char*>(bytes.getData()), bytes.getSize(),
                                  { kMaxPresetBytes, 256, 16 });
    // Text from the file goes through shown() before it enters a message, as it may be long or
    // hold unprintable characters.
    if (!read.problem.empty())
        return "not a preset file (" + shown(read.problem) + ")";
    const auto& root = read.document.root;
    if (!sameIgnoringCase(root.tag, kRoot))
        return "not a preset file (root <" + shown(root.tag) + ">)";
    // A preset without a product is taken as ours; one of a newer version of ours for the IDs both know.
    const auto* product = root.attribute("product");
    if (product != nullptr && juce::String::fromUTF8(product->c_str()) != ours.product)
        return "a preset of " + shown(*product);

    std::vector<ParamText> params;
    if (const auto problem = readParams(read.document, params); !problem.empty())
        return "not a preset file (" + shown(problem) + ")";
    for (const auto& p : params)
    {
        const auto id = juce::String::fromUTF8(p.id->c_str());
        const auto it = ours.ranges.find(id);
        if (it == ours.ranges.end())
            continue; // a parameter of another version
        // A PARAM without a value is judged as empty text, by the same check as any other.
        const std::string given = p.value != nullptr ? *p.value : std::string();
        const auto value = strictNumber(trimmed(given));
        const auto& range = it->second;
        // The slack lets a range's own end pass after rounding in text: with an end of 20000, up
        // to about 20000.02 is accepted. The fixed 1e-9 gives an end of 0 some slack too. Applying
        // the value snaps it back into the range.
        if (!value || *value < range.start - 1e-6 * std::abs(range.start) - 1e-9 ||
            *value > range.end + 1e-6 * std::abs(range.end) + 1e-9)
            return "'" + shown(id) + "' is '" + shown(given) + "', not a number from " + juce::String(range.start) +
                   " to " + juce::String(range.end);
        values.emplace_back(id, (float)*value);
    }
    // A file whose parameters are all unknown here is accepted as well, with no values; applying
    // it sets the defaults.
    return {};
}
} // namespace

juce::File familyFolder()
{
    // On macOS JUCE's directory is ~/Library, hence the "Application Support" step. This only
    // names the folder; it does not create it.
    return juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory)
        .getChildFile("Application Support")
        .getChildFile("Quarrow Audio");
}

juce::File userPresetFolder(const juce::String& pluginName)
{
    // A relative path is ignored, since it would depend on the host's working directory. An
    // absolute one is used without the plug-in's name, so several plug-ins can share the folder;
    // the product check then marks the others' presets with a problem.
    const auto shared = juce::SystemStats::getEnvironmentVariable("QX_PRESETS_DIR", {});
    if (shared.isNotEmpty() && juce::File::isAbsolutePath(shared))
        return juce::File(shared);
    return familyFolder().getChildFile(pluginName).getChildFile("Presets");
}

// getChildFile resolves separators and leading dots as a path; a name that passes
// presetNameProblem holds neither.
juce::File presetFile(const juce::File& folder, const juce::String& name) { return folder.getChildFile(name + ".xml"); }

juce::String presetNameProblem(const juce::String& name)
{
    if (name.trim().isEmpty())
        return "A preset needs a name.";
    if (name != name.trim())
        return "A preset's name cannot begin or end with a space.";
    // Counts characters, not bytes: 64 characters of 4 bytes each pass here yet take 256 bytes, so
    // the byte length has its own check below.
    if (name.length() > 64)
        return "A preset's name can be at most 64 characters long.";
    // The file's name, and the longer one of the temporary a save writes first, must fit the file system.
    const auto longest = longestWholeFileName() - std::strlen(".xml");
    if (const auto bytes = name.getNumBytesAsUTF8(); bytes > longest)
        return "This name takes " + juce::String((int)bytes) + " bytes in a file name, " + juce::String((int)longest) +
               " at most (letters outside English take 2 to 4 each).";
    // scanUserPresets takes a file with a leading dot for a save's temporary: it would never list
    // such a preset and might remove it.
    if (name.startsWithChar('.'))
        return "A preset's name cannot begin with a dot.";
    for (auto p = name.getCharPointer(); !p.isEmpty(); ++p)
        if (juce::String("/\\:*?\"<>|").containsChar(*p))
            return "A preset's name cannot hold any of these: / \\ : * ? \" < > |";
    // Such characters would show the name as something else in a list, or not at all.
    if (printable(name.toStdString(), 64) != name.toStdString())
        return "A preset's name cannot hold control or text-direction characters.";
    return {};
}

namespace
{
UserPreset readPreset(const juce::File& file, const Ours& ours)
{
    UserPreset preset;
    preset.file = file;
    // The name is the file's, not the XML's "name" attribute, so a file renamed outside the
    // plug-in shows its new name.
    preset.name = file.getFileNameWithoutExtension();
    const auto read = readSmallFile(file, kMaxPresetBytes);
    preset.problem = read.problem.isNotEmpty() ? read.problem : readPresetText(read.bytes, ours, preset.values);
    // Values read before the faulty one are already in the list; they are dropped so that no
    // preset is half usable.
    if (preset.problem.isNotEmpty())
        preset.values.clear();
    return preset;
}
} // namespace

UserPreset readUserPreset(const juce::File& file, juce::AudioProcessor& processor)
{
    return readPreset(file, Ours(processor));
}

std::vector<UserPreset> scanUserPresets(const juce::File& folder, juce::AudioProcessor& processor)
{
    std::vector<UserPreset> all;
    const Ours ours(processor);
    // Where case matters, "A.XML" is not listed, because presetFile would look for "A.xml" and not
    // find it.
    const bool ignoreCase = !juce::File::areFileNamesCaseSensitive();
    for (const auto& entry : juce::RangedDirectoryIterator(folder, false, "*", juce::File::findFiles))
    {
        // A hidden name is never a preset's: the temporaries of saves under way (or killed) have one.
        const auto name = entry.getFile().getFileName();
        if (name.startsWithChar('.'))
            removeIfAbandoned(entry.getFile(), entry.getModificationTime());
        else if (name.matchesWildcard("*.xml", ignoreCase))
            all.push_back(readPreset(entry.getFile(), ours));
    }
    // "Hall" and "hall" tie when case is ignored; the exact comparison then gives them a fixed
    // order, whatever order the directory lists them in.
    std::sort(all.begin(), all.end(), [](const UserPreset& a, const UserPreset& b) {
        const int c = a.name.compareIgnoreCase(b.name);
        return c != 0 ? c < 0 : a.name < b.name;
    });
    return all;
}

juce::Result saveUserPreset(const juce::File& folder, const juce::String& name, juce::AudioProcessor& processor)
{
    if (const auto problem = presetNameProblem(name); problem.isNotEmpty())
        return juce::Result::fail(problem);
    if (const auto made = folder.createDirectory(); made.failed())
        return juce::Result::fail("The preset folder " + folder.getFullPathName() +
                                  " cannot be made: " + made.getErrorMessage() + ".");

    juce::XmlElement xml(kRoot);
    xml.setAttribute("name", name);
    xml.setAttribute("product", processor.getName());
    xml.setAttribute("version", productVersion());
    for (auto* p : rangedParameters(processor))
    {
        auto* child = xml.createNewChildElement("PARAM");
        child->setAttribute("id", p->getParameterID());
        // The plain value, not the normalised one: a linear 0 to 10 parameter at 0.5 is written as
        // 5. A "bypass" parameter is written like the rest, though applying skips it.
        child->setAttribute("value", (double)p->convertFrom0to1(p->getValue()));
    }
    removeAbandonedWrites(folder);
    // getNumBytesAsUTF8 leaves out the closing NUL, which isUtf8Text would refuse when the file is
    // read back.
    const auto text = xml.toString();
    if (const auto why = writeWholeFile(presetFile(folder, name),
                                        juce::MemoryBlock(text.toRawUTF8(), text.getNumBytesAsUTF8()));
        why.isNotEmpty())
        return juce::Result::fail("The preset could not be written to " + folder.getFullPathName() + ": " + why + ".");
    return juce::Result::ok();
}

// Only the file moves. The "name" attribute inside keeps the old name, which does no harm as
// readPreset ignores it.
juce::Result renameUserPreset(const juce::File& folder, const juce::String& from, const juce::String& to)
{
    if (to == from)
        return juce::Result::ok();
    // Only the new name is checked, so a file put there by hand under a name the rules refuse can
    // still be given a proper one.
    if (const auto problem = presetNameProblem(to); problem.isNotEmpty())
        return juce::Result::fail(problem);
    switch (moveWithoutReplacing(presetFile(folder, from), presetFile(folder, to)))
    {
    case Moved::done: return juce::Result::ok();
    case Moved::targetExists: return juce::Result::fail("A preset named \"" + to + "\" exists already.");
    case Moved::sourceMissing: return juce::Result::fail("There is no preset named \"" + from + "\" any more.");
    case Moved::failed: break;
    }
    return juce::Result::fail("The preset could not be renamed in " + folder.getFullPathName() + ": " +
                              lastSystemError() + ".");
}

juce::Result deleteUserPreset(const juce::File& folder, const juce::String& name)
{
    const auto file = presetFile(folder, name);
    if (!file.existsAsFile())
        return juce::Result::fail("There is no preset named \"" + name + "\" any more.");
    // This deletes the file at once; it does not go to the system's bin.
    if (::unlink(file.getFullPathName().toRawUTF8()) != 0)
        return juce::Result::fail("The preset could not be deleted from " + folder.getFullPathName() + ": " +
                                  lastSystemError() + ".");
    return juce::Result::ok();
}

// The caller must look at preset.problem first: an unusable preset has no values, so applying it
// would reset everything but bypass to its default.
void applyUserPreset(juce::AudioProcessor& processor, const UserPreset& preset)
{
    for (auto* p : rangedParameters(processor))
    {
        if (p->getParameterID() == "bypass")
            continue;
        const auto it = std::find_if(preset.values.begin(), preset.values.end(),
                                     [&](const auto& v) { return v.first == p->getParameterID(); });
        // Both branches are normalised: the file's plain value is converted, and getDefaultValue()
        // is normalised already.
        const float target = it != preset.values.end() ? p->convertTo0to1(it->second) : p->getDefaultValue();
        // A parameter already there gets no gesture, so the host sees changes only where something
        // moves. 0.5 against 0.5000005 counts as equal.
        if (std::abs(p->getValue() - target) < 1e-6f)
            continue;
        setAsGesture(*p, target);
    }
}
} // namespace qx
