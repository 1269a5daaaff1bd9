/*
 * Sets up the room processor and answers the host's fixed questions about it. The constructor
 * builds the parameter tree, then caches a pointer to each live value along with its default, and
 * later reads go through these tables instead of searching the tree.
 */
#include "plugin/Processor.h"

#include "room/RoomEditor.h"
#include "shared/presets/Presets.h"
#include "shared/presets/ScaledEditor.h"

#include <cstring>

RoomProcessor::RoomProcessor()
    : juce::AudioProcessor(BusesProperties()
                               .withInput("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      tree(*this, nullptr, "QXRoom", layout())
{
    for (size_t i = 0; i < plain.size(); ++i)
    {
        plain[i] = tree.getRawParameterValue(kIds[i]);
        const auto* p = tree.getParameter(kIds[i]);
        // Kept in plain units, as value() returns them: size gives 100, not the normalised 0.417.
        defaults[i] = p->convertFrom0to1(p->getDefaultValue());
    }
}

RoomProcessor::~RoomProcessor()
{
    // A later instance at the same address must not show this one's preset.
    qx::presetIndexMap().forget(static_cast<juce::AudioProcessor*>(this));
}

// Searches the table by text; an unknown id reads as 0, which a caller cannot tell from a real
// zero.
float RoomProcessor::valueOf(const char* id) const noexcept
{
    for (size_t i = 0; i < plain.size(); ++i)
        if (std::strcmp(kIds[i], id) == 0)
            return value((Param)i);
    return 0.0f;
}

const juce::String RoomProcessor::getName() const { return "QX Room"; }
void RoomProcessor::releaseResources() {}
double RoomProcessor::getTailLengthSeconds() const { return 8.0; }
bool RoomProcessor::acceptsMidi() const { return false; }
bool RoomProcessor::producesMidi() const { return false; }
bool RoomProcessor::hasEditor() const { return true; }

juce::AudioProcessorEditor* RoomProcessor::createEditor()
{
    return new qx::ScaledEditor(*this, makeRoomEditor(*this).release());
}

int RoomProcessor::getNumPrograms() { return 1; }
int RoomProcessor::getCurrentProgram() { return 0; }
void RoomProcessor::setCurrentProgram(int) {}
const juce::String RoomProcessor::getProgramName(int) { return {}; }
void RoomProcessor::changeProgramName(int, const juce::String&) {}

// The output must be stereo while the input may be stereo or mono, so mono to mono is refused.
bool RoomProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    const auto in = layouts.getMainInputChannelSet();
    if (out != juce::AudioChannelSet::stereo())
        return false;
    return in == out || in == juce::AudioChannelSet::mono();
}
