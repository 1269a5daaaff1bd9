#pragma once
// The user's own presets: one readable XML file per preset in a folder shared by every format, every
// instance and the renderer. Read and written on the message thread (or the renderer's), never the audio one.
#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace qx
{
struct UserPreset
{
    juce::String name;
    juce::File file;
    std::vector<std::pair<juce::String, float>> values; // plain values by parameter ID
    juce::String problem;                               // why the file cannot be used; empty when it can
};

// The family's folder in the user's application data ("Application Support/Quarrow Audio"): the window-size
// file and each plug-in's presets live there.
juce::File familyFolder();

// "<plug-in>/Presets" in the family's folder, or $QX_PRESETS_DIR where that is set.
juce::File userPresetFolder(const juce::String& pluginName);

// The file that holds the named preset in the folder.
juce::File presetFile(const juce::File& folder, const juce::String& name);

// Every "*.xml" in the folder, sorted by name ignoring case; files that cannot be used carry their problem.
std::vector<UserPreset> scanUserPresets(const juce::File& folder, juce::AudioProcessor& processor);
// Anyone may have put the file there: only a small regular file is read (never a pipe or a device, never
// blocking), as UTF-8 text without a DOCTYPE, so it can name no other file and no entity but XML's own five.
// A preset of another product is refused; one of a newer version of ours gives the values both versions
// know. Every value must be a plain finite number within its parameter's range.
UserPreset readUserPreset(const juce::File& file, juce::AudioProcessor& processor);

// Why a name cannot be a preset's (empty, too long, or holding a character a file name cannot); empty if it can.
juce::String presetNameProblem(const juce::String& name);

// Writes the processor's current values as the named preset, whole or not at all: a hidden temporary file,
// flushed, renamed over any old one, so a scan never lists a half-written preset and two instances saving at
// once leave one whole file. Temporaries a killed save left are removed once old. Fails with a message for the
// user.
juce::Result saveUserPreset(const juce::File& folder, const juce::String& name, juce::AudioProcessor& processor);

// Gives a preset another name, never replacing another preset (a name that differs only in case is another
// preset where the file system tells case apart). Fails with a message for the user.
juce::Result renameUserPreset(const juce::File& folder, const juce::String& from, const juce::String& to);

// Removes a preset's file. Fails with a message for the user.
juce::Result deleteUserPreset(const juce::File& folder, const juce::String& name);

// Every parameter but bypass takes the preset's value, or its default where the preset does not name it.
void applyUserPreset(juce::AudioProcessor& processor, const UserPreset& preset);
} // namespace qx
