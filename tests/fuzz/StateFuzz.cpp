// libFuzzer target for the readers of text from outside: session states and preset files. Every input is
// handed to both; what they accept must hold up (each parameter once, finite, within the bounds), and nothing
// may crash, hang, leak or read out of bounds (built with AddressSanitizer and UndefinedBehaviorSanitizer).
#include "plugin/StateFormat.h"
#include "shared/presets/FlatXml.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>

namespace
{
void require(bool condition)
{
    if (!condition)
        std::abort();
}

void checkState(const uint8_t* data, size_t size)
{
    static const std::vector<std::string> ids { "bypass", "room", "size", "sx", "m1x", "lowcut", "out" };
    const auto state = decodeState(data, size, ids);
    if (!state)
        return;
    std::set<size_t> seen;
    for (const auto& [index, value] : state->values)
    {
        require(index < ids.size() && seen.insert(index).second);
        require(!value || std::isfinite(*value));
    }
    // The other setting of the A/B pair: each parameter once, finite.
    std::set<size_t> other;
    for (const auto& [index, value] : state->other)
        require(index < ids.size() && other.insert(index).second && std::isfinite(value));
    require(state->foreign.size() <= kMaxForeignParams);
    for (const auto& [id, value] : state->foreign)
        require(id.size() <= kMaxForeignIdBytes && value.size() <= kMaxForeignValueBytes &&
                qx::strictNumber(value).has_value() && id.find_first_of("\"<>&'") == std::string::npos);
}

void checkPreset(const uint8_t* data, size_t size)
{
    const auto read = qx::readFlatXml(reinterpret_cast<const char*>(data), size, { 64 * 1024, 256, 16 });
    if (!read.problem.empty())
        return;
    require(read.document.children.size() <= 256 && read.document.root.attributes.size() <= 16);
    std::vector<qx::ParamText> params;
    if (!qx::readParams(read.document, params).empty())
        return;
    std::set<std::string> seen;
    for (const auto& p : params)
    {
        require(seen.insert(*p.id).second);
        if (p.value != nullptr)
            if (const auto v = qx::strictNumber(*p.value))
                require(std::isfinite(*v));
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    checkState(data, size);
    checkPreset(data, size);
    return 0;
}
