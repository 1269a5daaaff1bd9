#pragma once
// The session blob's form, read as text anyone may have written: the library's binary wrapping ("VC2!", the
// text's length, the XML, a zero) around a root "QXRoom" (any letter case) holding one PARAM per parameter.
// Plain C++, so the fuzzer builds it on its own; the processor applies what it yields.
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct DecodedState
{
    // By index into the IDs given: the value as written (clamping is the parameter's), or none for a PARAM
    // without a value, which takes its default. A parameter the session does not mention, or whose value is
    // not a plain finite number, is absent and keeps its value.
    std::vector<std::pair<size_t, std::optional<double>>> values;
    // PARAMs of a parameter this version lacks (a newer one's): ID and value text, saved again as they came.
    std::vector<std::pair<std::string, std::string>> foreign;
    // The A/B pair: which setting plays (the parameters above), and the other one's values by index, written
    // as PARAMs "a.<id>" or "b.<id>" after its letter beside "ab.active" (0 A, 1 B). Older versions keep them as
    // a newer version's PARAMs. Empty when the session has no other setting.
    bool bActive = false;
    std::vector<std::pair<size_t, double>> other;
};

// The IDs the pair's PARAMs have.
constexpr const char* kActiveSettingId = "ab.active";
std::string otherSettingId(bool bActive, const std::string& id);

// What a valid blob holds, or nothing for anything else (short, another magic, no text, not the flat form, a
// parameter given twice): the parameters then keep their values.
std::optional<DecodedState> decodeState(const void* data, size_t size, const std::vector<std::string>& ids);

// A session is about a kilobyte; a few times that leaves room for the PARAMs of later versions.
constexpr size_t kMaxStateTextBytes = 16 * 1024;
// At most 64 of a newer version's PARAMs are kept, each an ID of letters, digits, '_', '-' or '.' and a short
// number: with our own, a saved state stays under half the cap.
constexpr size_t kMaxForeignParams = 64;
constexpr size_t kMaxForeignIdBytes = 64;
constexpr size_t kMaxForeignValueBytes = 32;
