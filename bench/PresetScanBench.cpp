#include "shared/presets/UserPresets.h"

#include "plugin/Processor.h"

#include <benchmark/benchmark.h>

#include <sys/stat.h>

namespace
{
// The user-preset scan the bar makes on the message thread each time the menu opens or a preset is stepped:
// a folder of 1,000 presets and a few hostile files (a pipe, a link to a device, 10 MB, a DOCTYPE, binary).
void BM_ScanThousandPresets(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    RoomProcessor proc;
    const auto folder = juce::File::createTempFile("presets");
    folder.createDirectory();
    if (qx::saveUserPreset(folder, "Template", proc).failed())
    {
        state.SkipWithError("cannot write presets");
        return;
    }
    const auto text = qx::presetFile(folder, "Template").loadFileAsString();
    for (int k = 0; k < 999; ++k)
        qx::presetFile(folder, "Preset " + juce::String(k))
            .replaceWithText(text.replace("value=\"100.0\"", "value=\"" + juce::String(75 + k % 60) + "\""));
    folder.getChildFile("Entity.xml")
        .replaceWithText("<!DOCTYPE QXPreset [<!ENTITY sz \"120\">]><QXPreset><PARAM id=\"size\" value=\"&sz;\"/>"
                         "</QXPreset>");
    folder.getChildFile("Binary.xml").replaceWithData("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    juce::File("/dev/zero").createSymbolicLink(folder.getChildFile("Zero.xml"), true);
    mkfifo(folder.getChildFile("Pipe.xml").getFullPathName().toRawUTF8(), 0644);
    {
        juce::FileOutputStream huge(folder.getChildFile("Huge.xml"));
        huge << "<QXPreset>" << juce::String::repeatedString(" ", 10 * 1024 * 1024) << "</QXPreset>";
    }

    size_t listed = 0;
    for (auto _ : state)
    {
        const auto all = qx::scanUserPresets(folder, proc);
        listed = all.size();
        benchmark::DoNotOptimize(all.data());
    }
    state.counters["listed"] = (double)listed;
    folder.deleteRecursively();
}
} // namespace

BENCHMARK(BM_ScanThousandPresets)->Unit(benchmark::kMillisecond);
