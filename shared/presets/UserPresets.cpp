#include "shared/presets/UserPresets.h"

#include <algorithm>
#include <cmath>

namespace qx
{
namespace
{
constexpr const char* kRoot = "QXPreset";

std::vector<juce::RangedAudioParameter*> rangedParameters(juce::AudioProcessor& processor)
{
    std::vector<juce::RangedAudioParameter*> all;
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(p))
            all.push_back(ranged);
    return all;
}

juce::String productVersion()
{
#ifdef JucePlugin_VersionString
    return JucePlugin_VersionString;
#else
    return {};
#endif
}
} // namespace

juce::File familyFolder()
{
    return juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory)
        .getChildFile("Application Support")
        .getChildFile("Quarrow Audio");
}

juce::File userPresetFolder(const juce::String& pluginName)
{
    const auto shared = juce::SystemStats::getEnvironmentVariable("QX_PRESETS_DIR", {});
    if (shared.isNotEmpty() && juce::File::isAbsolutePath(shared))
        return juce::File(shared);
    return familyFolder().getChildFile(pluginName).getChildFile("Presets");
}

juce::File presetFile(const juce::File& folder, const juce::String& name) { return folder.getChildFile(name + ".xml"); }

juce::String presetNameProblem(const juce::String& name)
{
    if (name.trim().isEmpty())
        return "A preset needs a name.";
    if (name != name.trim())
        return "A preset's name cannot begin or end with a space.";
    if (name.length() > 64)
        return "A preset's name can be at most 64 characters long.";
    if (name.startsWithChar('.'))
        return "A preset's name cannot begin with a dot.";
    for (auto p = name.getCharPointer(); !p.isEmpty(); ++p)
        if (*p < 32 || juce::String("/\\:*?\"<>|").containsChar(*p))
            return "A preset's name cannot hold any of these: / \\ : * ? \" < > |";
    return {};
}

UserPreset readUserPreset(const juce::File& file, juce::AudioProcessor& processor)
{
    UserPreset preset;
    preset.file = file;
    preset.name = file.getFileNameWithoutExtension();
    if (!file.existsAsFile() || !file.hasReadAccess())
    {
        preset.problem = "cannot be read";
        return preset;
    }
    const auto xml = juce::XmlDocument::parse(file);
    if (xml == nullptr)
    {
        preset.problem = file.getSize() == 0 ? "the file is empty" : "not a preset file (no XML)";
        return preset;
    }
    if (!xml->hasTagName(kRoot))
    {
        preset.problem = "not a preset file (root <" + xml->getTagName() + ">)";
        return preset;
    }
    const auto params = rangedParameters(processor);
    for (auto* child : xml->getChildWithTagNameIterator("PARAM"))
    {
        const auto id = child->getStringAttribute("id");
        const auto it = std::find_if(params.begin(), params.end(), [&](auto* p) { return p->getParameterID() == id; });
        if (it == params.end())
            continue; // a parameter of another version
        const auto text = child->getStringAttribute("value").trim();
        const double value = text.getDoubleValue();
        const auto& range = (*it)->getNormalisableRange();
        if (!text.containsOnly("0123456789+-.eE") || text.isEmpty() || !std::isfinite(value) ||
            value < range.start - 1e-6 * std::abs(range.start) - 1e-9 ||
            value > range.end + 1e-6 * std::abs(range.end) + 1e-9)
        {
            preset.problem = "'" + id + "' is '" + text + "', not a number from " + juce::String(range.start) + " to " +
                             juce::String(range.end);
            preset.values.clear();
            return preset;
        }
        preset.values.emplace_back(id, (float)value);
    }
    return preset;
}

std::vector<UserPreset> scanUserPresets(const juce::File& folder, juce::AudioProcessor& processor)
{
    std::vector<UserPreset> all;
    for (const auto& file : folder.findChildFiles(juce::File::findFiles, false, "*.xml"))
        all.push_back(readUserPreset(file, processor));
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
    if (!folder.createDirectory())
        return juce::Result::fail("The preset folder " + folder.getFullPathName() + " cannot be made.");

    juce::XmlElement xml(kRoot);
    xml.setAttribute("name", name);
    xml.setAttribute("product", processor.getName());
    xml.setAttribute("version", productVersion());
    for (auto* p : rangedParameters(processor))
    {
        auto* child = xml.createNewChildElement("PARAM");
        child->setAttribute("id", p->getParameterID());
        child->setAttribute("value", (double)p->convertFrom0to1(p->getValue()));
    }
    const auto target = presetFile(folder, name);
    juce::TemporaryFile temporary(target);
    if (!xml.writeTo(temporary.getFile()) || !temporary.overwriteTargetFileWithTemporary())
        return juce::Result::fail("The preset could not be written to " + folder.getFullPathName() + ".");
    return juce::Result::ok();
}

juce::Result renameUserPreset(const juce::File& folder, const juce::String& from, const juce::String& to)
{
    if (to == from)
        return juce::Result::ok();
    if (const auto problem = presetNameProblem(to); problem.isNotEmpty())
        return juce::Result::fail(problem);
    if (presetFile(folder, to).existsAsFile() && !to.equalsIgnoreCase(from))
        return juce::Result::fail("A preset named \"" + to + "\" exists already.");
    if (!presetFile(folder, from).moveFileTo(presetFile(folder, to)))
        return juce::Result::fail("The preset could not be renamed in " + folder.getFullPathName() + ".");
    return juce::Result::ok();
}

juce::Result deleteUserPreset(const juce::File& folder, const juce::String& name)
{
    if (!presetFile(folder, name).deleteFile())
        return juce::Result::fail("The preset could not be deleted from " + folder.getFullPathName() + ".");
    return juce::Result::ok();
}

void applyUserPreset(juce::AudioProcessor& processor, const UserPreset& preset)
{
    for (auto* p : rangedParameters(processor))
    {
        if (p->getParameterID() == "bypass")
            continue;
        const auto it = std::find_if(preset.values.begin(), preset.values.end(),
                                     [&](const auto& v) { return v.first == p->getParameterID(); });
        const float target = it != preset.values.end() ? p->convertTo0to1(it->second) : p->getDefaultValue();
        if (std::abs(p->getValue() - target) < 1e-6f)
            continue;
        p->beginChangeGesture();
        p->setValueNotifyingHost(target);
        p->endChangeGesture();
    }
}
} // namespace qx
