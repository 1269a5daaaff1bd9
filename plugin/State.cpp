#include "plugin/Processor.h"
#include "plugin/StateFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
const std::vector<std::string>& idList()
{
    static const std::vector<std::string> ids(RoomProcessor::kIds, RoomProcessor::kIds + RoomProcessor::kNumParams);
    return ids;
}

// The order the parameter tree has always written its PARAMs in (sorted by ID), so sessions read the same as
// before.
const std::vector<size_t>& savedOrder()
{
    static const std::vector<size_t> order = [] {
        std::vector<size_t> o(RoomProcessor::kNumParams);
        for (size_t i = 0; i < o.size(); ++i)
            o[i] = i;
        std::sort(o.begin(), o.end(),
                  [](size_t a, size_t b) { return std::strcmp(RoomProcessor::kIds[a], RoomProcessor::kIds[b]) < 0; });
        return o;
    }();
    return order;
}
} // namespace

void RoomProcessor::getStateInformation(juce::MemoryBlock& destination)
{
    // Written from the parameters themselves, never from what a host handed in: what is saved is what plays,
    // one finite value in range per parameter, and the reader takes it back.
    juce::XmlElement xml(tree.state.getType());
    for (const size_t i : savedOrder())
    {
        const auto& range = tree.getParameterRange(kIds[i]);
        const float v = plain[i]->load(std::memory_order_relaxed);
        auto* child = xml.createNewChildElement("PARAM");
        child->setAttribute("id", kIds[i]);
        child->setAttribute("value", (double)(std::isfinite(v) ? std::clamp(v, range.start, range.end) : defaults[i]));
    }
    // The A/B pair's other setting, if there is one: a PARAM per parameter under the other's letter.
    const auto pair = editing.stored();
    if (!pair.other.empty())
    {
        auto* active = xml.createNewChildElement("PARAM");
        active->setAttribute("id", kActiveSettingId);
        active->setAttribute("value", pair.bActive ? 1 : 0);
        for (const size_t i : savedOrder())
            for (const auto& [id, value] : pair.other)
                if (id == kIds[i])
                {
                    auto* child = xml.createNewChildElement("PARAM");
                    child->setAttribute("id", otherSettingId(pair.bActive, kIds[i]));
                    child->setAttribute("value", (double)value);
                }
    }
    {
        const std::lock_guard<std::mutex> lock(foreignLock);
        for (const auto& [id, value] : foreignParams)
        {
            auto* child = xml.createNewChildElement("PARAM");
            child->setAttribute("id", juce::String::fromUTF8(id.data(), (int)id.size()));
            child->setAttribute("value", juce::String::fromUTF8(value.data(), (int)value.size()));
        }
    }
    copyXmlToBinary(xml, destination);
}

void RoomProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    const auto state = decodeState(data, (size_t)std::max(sizeInBytes, 0), idList());
    if (!state)
        return;
    for (const auto& [index, value] : state->values)
    {
        auto* p = tree.getParameter(kIds[index]);
        const auto& range = tree.getParameterRange(kIds[index]);
        const float target = value ? range.convertTo0to1(
                                         (float)std::clamp(*value, (double)range.start, (double)range.end))
                                   : p->getDefaultValue();
        if (!juce::exactlyEqual(p->getValue(), target))
            p->setValueNotifyingHost(target);
    }
    qx::EditingLoop::Stored pair;
    pair.bActive = state->bActive;
    for (const auto& [index, value] : state->other)
        pair.other.emplace_back(kIds[index], (float)value);
    editing.restore(pair);
    editing.hostRestored();
    const std::lock_guard<std::mutex> lock(foreignLock);
    foreignParams = state->foreign;
}
