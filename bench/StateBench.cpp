#include "plugin/Processor.h"
#include "plugin/StateFormat.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
juce::MemoryBlock wrap(const std::string& xml)
{
    juce::MemoryBlock b;
    juce::MemoryOutputStream out(b, false);
    out.writeInt(0x21324356);
    out.writeInt((int)xml.size());
    out.write(xml.data(), xml.size());
    out.writeByte(0);
    return b;
}

// Text that fills a state's cap with the given piece, after a real session's opening.
std::string filled(const std::string& head, const std::string& piece, const std::string& tail)
{
    std::string s = head;
    while (s.size() + piece.size() + tail.size() <= kMaxStateTextBytes)
        s += piece;
    return s + tail;
}

std::string inputFor(int kind, const std::string& session)
{
    const auto open = session.substr(0, session.find("<QXRoom>") + 8);
    switch (kind)
    {
    case 0: return session;
    case 1: return filled(open, "<PARAM id=\"newer\" value=\"1\"/>", "</QXRoom>"); // refused: given twice
    case 2: // as many PARAMs of a newer version as a state may hold: read, and 64 of them kept
    {
        std::string s = open;
        for (int i = 0; i < 200; ++i)
            s += "<PARAM id=\"n" + std::to_string(i) + "\" value=\"1\"/>";
        return s + "</QXRoom>";
    }
    case 3: return filled(open, "<a>", ""); // open levels up to the cap
    case 4:                                 // distinct root attributes up to the cap
    {
        std::string s = "<QXRoom";
        for (int i = 0; s.size() < kMaxStateTextBytes - 20; ++i)
            s += " a" + std::to_string(i) + "=\"1\"";
        return s + "></QXRoom>";
    }
    case 5: return filled(open + "<!--", "-", "--></QXRoom>");     // one long comment
    case 6: return open + std::string(1 << 20, ' ') + "</QXRoom>"; // a megabyte, beyond the cap
    default: return "<QXRoom>" + std::string(30000 * 3, '<') + "</QXRoom>";
    }
}

const char* const kKinds[] = { "session",         "repeated-param", "foreign-params", "deep",
                               "root-attributes", "long-comment",   "megabyte",       "garbage" };

// Restoring what a host hands over, up to the cap and beyond: each must take well under 5 ms.
void BM_RestoreState(benchmark::State& state)
{
    RoomProcessor proc;
    juce::MemoryBlock saved;
    proc.getStateInformation(saved);
    const std::string session((const char*)saved.getData() + 8, saved.getSize() - 9);
    const auto blob = wrap(inputFor((int)state.range(0), session));
    state.SetLabel(kKinds[state.range(0)]);
    for (auto _ : state)
        proc.setStateInformation(blob.getData(), (int)blob.getSize());
    state.counters["bytes"] = (double)blob.getSize();
}

// Saving the largest state there is: the most PARAMs of a newer version a session can leave, each as long as
// may be.
void BM_SaveState(benchmark::State& state)
{
    RoomProcessor proc;
    std::string foreign;
    for (size_t i = 0; i < kMaxForeignParams; ++i)
    {
        const auto id = "newer-" + std::to_string(i);
        foreign += "<PARAM id=\"" + id + std::string(kMaxForeignIdBytes - id.size(), 'x') + "\" value=\"0." +
                   std::string(kMaxForeignValueBytes - 2, '1') + "\"/>";
    }
    const auto session = wrap("<QXRoom>" + foreign + "</QXRoom>");
    proc.setStateInformation(session.getData(), (int)session.getSize());
    juce::MemoryBlock blob;
    for (auto _ : state)
    {
        proc.getStateInformation(blob);
        benchmark::DoNotOptimize(blob.getData());
    }
    state.counters["bytes"] = (double)blob.getSize();
}
} // namespace

BENCHMARK(BM_RestoreState)->DenseRange(0, 7)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveState)->Unit(benchmark::kMicrosecond);
