#include "plugin/StateFormat.h"

#include "shared/presets/FlatXml.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace
{
bool isRootTag(const std::string& tag) { return qx::sameIgnoringCase(tag, "QXRoom"); }

// What a parameter ID of ours looks like: what is kept of a newer version's is written back unescaped, so a kept
// PARAM costs at most a known number of bytes and every saved state stays within what the reader takes.
bool isPlainId(const std::string& id)
{
    return !id.empty() && id.size() <= kMaxForeignIdBytes && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == '.';
    });
}

// The XML text inside the wrapping: the smaller of what the header announces and what is there, up to a zero.
std::optional<std::pair<const char*, size_t>> unwrap(const void* data, size_t size)
{
    if (data == nullptr || size <= 8)
        return std::nullopt;
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (std::memcmp(bytes, "VC2!", 4) != 0)
        return std::nullopt;
    const auto announced = (int32_t)((uint32_t)bytes[4] | (uint32_t)bytes[5] << 8 | (uint32_t)bytes[6] << 16 |
                                     (uint32_t)bytes[7] << 24);
    if (announced <= 0)
        return std::nullopt;
    const auto* text = reinterpret_cast<const char*>(bytes + 8);
    const size_t length = std::min((size_t)announced, size - 8);
    const auto* zero = static_cast<const char*>(std::memchr(text, 0, length));
    return std::make_pair(text, zero != nullptr ? (size_t)(zero - text) : length);
}
} // namespace

std::optional<DecodedState> decodeState(const void* data, size_t size, const std::vector<std::string>& ids)
{
    const auto text = unwrap(data, size);
    if (!text)
        return std::nullopt;
    const auto read = qx::readFlatXml(text->first, text->second, { kMaxStateTextBytes, 256, 8 });
    if (!read.problem.empty() || !isRootTag(read.document.root.tag))
        return std::nullopt;
    std::vector<qx::ParamText> params;
    if (!qx::readParams(read.document, params).empty())
        return std::nullopt;

    DecodedState state;
    // Both letters' values are gathered until "ab.active" says which one is not playing.
    std::vector<std::pair<size_t, double>> lettered[2];
    for (const auto& p : params)
    {
        const auto known = std::find(ids.begin(), ids.end(), *p.id);
        const auto value = p.value != nullptr ? qx::strictNumber(qx::trimmed(*p.value)) : std::nullopt;
        const auto& id = *p.id;
        const bool pairPart = id == kActiveSettingId ||
                              (id.size() > 2 && (id[0] == 'a' || id[0] == 'b') && id[1] == '.' &&
                               std::find(ids.begin(), ids.end(), id.substr(2)) != ids.end());
        if (pairPart)
        {
            if (!value)
                continue;
            if (id == kActiveSettingId)
                state.bActive = *value > 0.5; // as a two-item switch reads
            else
                lettered[id[0] == 'b'].emplace_back(
                    (size_t)(std::find(ids.begin(), ids.end(), id.substr(2)) - ids.begin()), *value);
        }
        else if (known != ids.end())
        {
            if (p.value == nullptr)
                state.values.emplace_back((size_t)(known - ids.begin()), std::nullopt);
            else if (value)
                state.values.emplace_back((size_t)(known - ids.begin()), *value);
        }
        else if (value && state.foreign.size() < kMaxForeignParams && isPlainId(*p.id) &&
                 p.value->size() <= kMaxForeignValueBytes)
            state.foreign.emplace_back(*p.id, qx::trimmed(*p.value));
    }
    state.other = std::move(lettered[state.bActive ? 0 : 1]);
    return state;
}

std::string otherSettingId(bool bActive, const std::string& id) { return (bActive ? "a." : "b.") + id; }
