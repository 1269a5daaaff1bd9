#include "plugin/Processor.h"

#include <cmath>

void RoomProcessor::getStateInformation(juce::MemoryBlock& destination)
{
    const auto state = tree.copyState();
    if (const auto xml = state.createXml())
        copyXmlToBinary(*xml, destination);
}

void RoomProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return;
    const auto xml = getXmlFromBinary(data, sizeInBytes);
    if (xml == nullptr || !xml->getTagName().equalsIgnoreCase("QXRoom"))
        return;

    // A parameter the session does not mention keeps its value, and so does one whose stored value is
    // not a finite number; left to the tree, the first would fall back to its default and the second
    // would reach the audio thread as NaN.
    auto incoming = juce::ValueTree::fromXml(*xml);
    for (auto* p : getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(p);
        if (ranged == nullptr)
            continue;
        const auto current = ranged->convertFrom0to1(ranged->getValue());
        auto child = incoming.getChildWithProperty("id", ranged->getParameterID());
        if (!child.isValid())
        {
            child = juce::ValueTree("PARAM");
            child.setProperty("id", ranged->getParameterID(), nullptr);
            child.setProperty("value", current, nullptr);
            incoming.appendChild(child, nullptr);
        }
        else if (child.hasProperty("value") && !std::isfinite((double)child["value"]))
            child.setProperty("value", current, nullptr);
    }
    tree.replaceState(incoming);
}
