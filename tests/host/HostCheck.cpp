// Loads the built plug-in bundles through JUCE's hosting classes and checks them as a host sees them.
#include "../MessageLoop.h"
#include "../ParameterContract.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <unistd.h>

namespace
{
juce::String vst3Path, lv2Path;

struct Format
{
    const char* name;
    std::function<std::unique_ptr<juce::AudioPluginFormat>()> make;
    const juce::String* path;
    // LV2 has fixed ports and no tail property.
    bool negotiatesLayoutsAndTail;
};

void PrintTo(const Format& f, std::ostream* os) { *os << f.name; }

juce::AudioProcessorParameter* named(juce::AudioPluginInstance& p, const char* name)
{
    for (auto* param : p.getParameters())
        if (param->getName(100) == name)
            return param;
    return nullptr;
}

class Host : public ::testing::TestWithParam<Format>
{
protected:
    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        format = GetParam().make();
        juce::OwnedArray<juce::PluginDescription> types;
        format->findAllTypesForFile(types, *GetParam().path);
        if (types.isEmpty())
            return nullptr;
        description = *types[0];
        juce::String error;
        auto instance = format->createInstanceFromDescription(description, 48000.0, 512, error);
        EXPECT_TRUE(error.isEmpty()) << error;
        return instance;
    }

    // Loaded and prepared for stereo at 48 kHz in blocks of 512.
    std::unique_ptr<juce::AudioPluginInstance> loadPrepared()
    {
        auto instance = load();
        if (instance != nullptr)
        {
            instance->setPlayConfigDetails(2, 2, 48000.0, 512);
            instance->prepareToPlay(48000.0, 512);
        }
        return instance;
    }

    std::unique_ptr<juce::AudioPluginFormat> format;
    juce::PluginDescription description;
    // One block of stereo audio as the prepared instance takes it.
    juce::AudioBuffer<float> buffer { 2, 512 };
    juce::MidiBuffer midi;
};

} // namespace

TEST_P(Host, SeesNameParametersLatencyAndTail)
{
    auto plugin = load();
    ASSERT_NE(plugin, nullptr) << *GetParam().path;
    plugin->enableAllBuses();
    EXPECT_EQ(plugin->getName(), "QX Room");
    EXPECT_EQ(description.manufacturerName, "Quarrow Audio");
    plugin->prepareToPlay(48000.0, 512);
    EXPECT_EQ(plugin->getLatencySamples(), 0);
    if (GetParam().negotiatesLayoutsAndTail)
        EXPECT_DOUBLE_EQ(plugin->getTailLengthSeconds(), 8.0);

    // Ours, and possibly the wrapper's own host-bypass switch after them.
    juce::Array<juce::AudioProcessorParameter*> params;
    for (auto* p : plugin->getParameters())
        if (p != plugin->getBypassParameter())
            params.add(p);
    ASSERT_EQ(params.size(), contract::kCount);
    EXPECT_LE(plugin->getParameters().size(), contract::kCount + 1);
    // In layout order. VST3 hosts see hashed IDs, so names are what identifies the parameters there.
    for (int i = 0; i < contract::kCount; ++i)
        EXPECT_EQ(params[i]->getName(100), contract::kLayout[i].name) << i;
    if (GetParam().negotiatesLayoutsAndTail)
        return;

    // The bundle gives each a control port of its own, in layout order after the nine fixed ports, with the
    // symbol, name, default and range a host shows before it ever runs the plug-in; no patch properties.
    const auto ttl = juce::File(*GetParam().path).getChildFile("dsp.ttl").loadFileAsString();
    EXPECT_FALSE(ttl.contains("patch:writable"));
    // Cut at each "]": a port's scale points follow its range, so its first piece holds all of the below.
    const auto ports = juce::StringArray::fromTokens(ttl.fromFirstOccurrenceOf("lv2:port [", false, false), "]", "");
    auto number = [](const juce::String& port, const char* key) {
        return port.fromFirstOccurrenceOf(key, false, false).upToFirstOccurrenceOf(";", false, false).getFloatValue();
    };
    for (int i = 0; i < contract::kCount; ++i)
    {
        const auto& p = contract::kLayout[i];
        const auto index = "lv2:index " + juce::String(9 + i) + " ;";
        juce::String port;
        for (const auto& candidate : ports)
            if (candidate.contains(index))
                port = candidate;
        EXPECT_TRUE(port.contains("a lv2:InputPort , lv2:ControlPort")) << p.id << " has no control port " << 9 + i;
        EXPECT_TRUE(port.contains(juce::String("lv2:symbol \"") + p.id + "\"")) << p.id;
        EXPECT_TRUE(port.contains(juce::String("lv2:name \"") + p.name + "\"")) << p.id;
        EXPECT_NEAR(number(port, "lv2:default "), p.defaultValue, 1e-4f) << p.id;
        EXPECT_NEAR(number(port, "lv2:minimum "), p.start, 1e-4f) << p.id;
        EXPECT_NEAR(number(port, "lv2:maximum "), p.end, 1e-4f) << p.id;
    }
    plugin->releaseResources();
}

// The LV2 bundle in the LV2 vocabulary: its version where hosts look first, a release's (even) numbers; a project
// with its maintainer and no empty mailbox; only the URID map required, so command-line hosts load it; features
// and extension data each in their own list.
TEST(Lv2Bundle, DescribesItselfInTheLv2Vocabulary)
{
    const juce::File bundle(lv2Path);
    const auto manifest = bundle.getChildFile("manifest.ttl").loadFileAsString();
    const auto dsp = bundle.getChildFile("dsp.ttl").loadFileAsString();
    const auto ui = bundle.getChildFile("ui.ttl").loadFileAsString();
    auto after = [](const juce::String& ttl, const char* key) {
        return ttl.fromFirstOccurrenceOf(key, false, false).upToFirstOccurrenceOf(";", false, false).trim();
    };
    for (const char* key : { "lv2:minorVersion ", "lv2:microVersion " })
    {
        EXPECT_NE(after(manifest, key), "") << key << " missing from the manifest";
        EXPECT_EQ(after(manifest, key), after(dsp, key)) << key;
        EXPECT_EQ(after(manifest, key).getIntValue() % 2, 0) << key << " is odd, a development version's";
    }
    EXPECT_TRUE(dsp.contains("doap:Project ;"));
    EXPECT_FALSE(dsp.contains("foaf:mbox <>"));
    EXPECT_EQ(after(dsp, "lv2:requiredFeature"), "urid:map");
    EXPECT_TRUE(after(dsp, "lv2:optionalFeature").contains("bufs:boundedBlockLength"));
    EXPECT_TRUE(after(dsp, "lv2:optionalFeature").contains("opts:options"));
    EXPECT_FALSE(after(ui, "lv2:extensionData").contains("ui:noUserResize")) << "a feature, not extension data";
    EXPECT_FALSE(after(ui, "lv2:optionalFeature").contains("opts:interface")) << "extension data, not a feature";
}

TEST_P(Host, AcceptsMonoOrStereoInToStereoOutOnly)
{
    auto plugin = load();
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plugin->getTotalNumInputChannels(), 2);
    EXPECT_EQ(plugin->getTotalNumOutputChannels(), 2);
    if (!GetParam().negotiatesLayoutsAndTail)
        return;
    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set in, out;
        bool accepted;
    };
    const Case cases[] = { { Set::mono(), Set::stereo(), true },
                           { Set::stereo(), Set::stereo(), true },
                           { Set::stereo(), Set::mono(), false },
                           { Set::create5point1(), Set::create5point1(), false } };
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add(c.in);
        layout.outputBuses.add(c.out);
        EXPECT_EQ(plugin->checkBusesLayoutSupported(layout), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

TEST_P(Host, RestoresSavedStateIntoASecondInstance)
{
    auto first = load();
    auto second = load();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    // Some formats pass parameter changes between host and plug-in only in the audio callback. Each instance is
    // prepared once, as hosts do: JUCE's LV2 host rebuilds the plug-in on every prepare, from its saved state,
    // and drops a value set since the last block.
    for (auto* p : { first.get(), second.get() })
        p->prepareToPlay(48000.0, 512);
    auto runOneBlock = [this](juce::AudioPluginInstance& p) {
        buffer.clear();
        p.processBlock(buffer, midi);
    };

    runOneBlock(*first);
    named(*first, "Room")->setValueNotifyingHost(1.0f);
    named(*first, "Width")->setValueNotifyingHost(0.2f);
    runOneBlock(*first);
    juce::MemoryBlock state;
    first->getStateInformation(state);

    second->setStateInformation(state.getData(), (int)state.getSize());
    runOneBlock(*second);
    EXPECT_NEAR(named(*second, "Room")->getValue(), 1.0f, 1e-6f);
    EXPECT_NEAR(named(*second, "Width")->getValue(), 0.2f, 1e-3f);
    for (auto* p : first->getParameters())
        EXPECT_NEAR(named(*second, p->getName(100).toRawUTF8())->getValue(), p->getValue(), 1e-3f) << p->getName(100);
}

TEST_P(Host, RendersFiniteStereo)
{
    auto plugin = loadPrepared();
    ASSERT_NE(plugin, nullptr);
    float energy = 0;
    for (int b = 0; b < 20; ++b)
    {
        buffer.clear();
        if (b == 0)
            buffer.setSample(0, 0, 1.0f);
        plugin->processBlock(buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
            {
                ASSERT_TRUE(std::isfinite(buffer.getSample(ch, i)));
                energy += buffer.getSample(ch, i) * buffer.getSample(ch, i);
            }
    }
    EXPECT_GT(energy, 0.0f);
    plugin->releaseResources();
}

// The host's own bypass (VST3's bypass parameter, LV2's lv2:enabled port): noise, bypass, 3 s of silence,
// un-bypass. The room went on hearing the input while bypassed, as with the plug-in's own Bypass, so the first
// 100 ms after it are silent (the frozen room played its old tail at -30 dBFS).
TEST_P(Host, TheHostsBypassLeavesTheRoomAsTheBypassParameterDoes)
{
    auto plugin = loadPrepared();
    ASSERT_NE(plugin, nullptr);
    auto* bypass = plugin->getBypassParameter();
    ASSERT_NE(bypass, nullptr) << "the host sees no bypass of its own";
    juce::Random noise(11);
    auto play = [&](int blocks, bool loud) {
        float peak = 0.0f;
        for (int b = 0; b < blocks; ++b)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 512; ++i)
                    buffer.setSample(ch, i, loud ? noise.nextFloat() - 0.5f : 0.0f);
            plugin->processBlock(buffer, midi);
            peak = std::max(peak, buffer.getMagnitude(0, 512));
        }
        return peak;
    };
    play(40, true);
    bypass->setValueNotifyingHost(1.0f);
    play(3 * 48000 / 512, false);
    bypass->setValueNotifyingHost(0.0f);
    const float after = play(10, false);
    EXPECT_LT(after, 1e-5f) << "the old tail at " << juce::Decibels::gainToDecibels(after) << " dBFS";
    plugin->releaseResources();
}

// A host that stops (turns processing off) and starts again, as on a stop, a seek or before an export:
// nothing of what played before may sound after.
TEST_P(Host, ProcessingTurnedOffAndOnForgetsTheOldTail)
{
    if (!GetParam().negotiatesLayoutsAndTail)
        GTEST_SKIP() << "only VST3 has a processing switch apart from preparing";
    auto plugin = loadPrepared();
    ASSERT_NE(plugin, nullptr);
    juce::Random noise(7);
    for (int b = 0; b < 40; ++b)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                buffer.setSample(ch, i, noise.nextFloat() - 0.5f);
        plugin->processBlock(buffer, midi);
    }
    struct : juce::ExtensionsVisitor
    {
        void visitVST3Client(const VST3Client& client) override
        {
            component = static_cast<Steinberg::Vst::IComponent*>(client.getIComponentPtr());
        }
        Steinberg::Vst::IComponent* component = nullptr;
    } visitor;
    plugin->getExtensions(visitor);
    auto* component = visitor.component;
    ASSERT_NE(component, nullptr);
    Steinberg::Vst::IAudioProcessor* processing = nullptr;
    ASSERT_EQ(component->queryInterface(Steinberg::Vst::IAudioProcessor::iid, (void**)&processing),
              Steinberg::kResultOk);
    EXPECT_EQ(processing->setProcessing(false), Steinberg::kResultTrue);
    EXPECT_EQ(processing->setProcessing(true), Steinberg::kResultTrue);
    processing->release();

    for (int b = 0; b < 20; ++b)
    {
        SCOPED_TRACE(b);
        buffer.clear();
        plugin->processBlock(buffer, midi);
        EXPECT_EQ(buffer.getMagnitude(0, 512), 0.0f);
    }
    plugin->releaseResources();
}

namespace
{
// A host's stream over bytes in memory.
class BytesStream : public Steinberg::IBStream
{
public:
    explicit BytesStream(std::vector<uint8_t> b = {}) : bytes(std::move(b)) {}
    virtual ~BytesStream() = default;
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID wanted, void** obj) override
    {
        if (Steinberg::FUnknownPrivate::iidEqual(wanted, Steinberg::IBStream::iid) ||
            Steinberg::FUnknownPrivate::iidEqual(wanted, Steinberg::FUnknown::iid))
        {
            *obj = this;
            return Steinberg::kResultOk;
        }
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    // Lives on the test's stack.
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
    Steinberg::tresult PLUGIN_API read(void* buffer, Steinberg::int32 n, Steinberg::int32* got) override
    {
        const auto count = (size_t)std::clamp<Steinberg::int64>(n, 0, (Steinberg::int64)(bytes.size() - at));
        std::memcpy(buffer, bytes.data() + at, count);
        at += count;
        if (got != nullptr)
            *got = (Steinberg::int32)count;
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API write(void* buffer, Steinberg::int32 n, Steinberg::int32* written) override
    {
        bytes.resize(std::max(bytes.size(), at + (size_t)n));
        std::memcpy(bytes.data() + at, buffer, (size_t)n);
        at += (size_t)n;
        if (written != nullptr)
            *written = n;
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API seek(Steinberg::int64 pos, Steinberg::int32 mode, Steinberg::int64* result) override
    {
        const auto base = mode == kIBSeekSet   ? 0
                          : mode == kIBSeekCur ? (Steinberg::int64)at
                                               : (Steinberg::int64)bytes.size();
        at = (size_t)std::clamp<Steinberg::int64>(base + pos, 0, (Steinberg::int64)bytes.size());
        if (result != nullptr)
            *result = (Steinberg::int64)at;
        return Steinberg::kResultTrue;
    }
    Steinberg::tresult PLUGIN_API tell(Steinberg::int64* pos) override
    {
        *pos = (Steinberg::int64)at;
        return Steinberg::kResultOk;
    }
    std::vector<uint8_t> bytes;
    size_t at = 0;
};

Steinberg::Vst::IComponent* componentOf(juce::AudioPluginInstance& plugin)
{
    struct : juce::ExtensionsVisitor
    {
        void visitVST3Client(const VST3Client& client) override
        {
            component = static_cast<Steinberg::Vst::IComponent*>(client.getIComponentPtr());
        }
        Steinberg::Vst::IComponent* component = nullptr;
    } visitor;
    plugin.getExtensions(visitor);
    return visitor.component;
}

// The section JUCE's VST3 wrapper appends to every state: a zero, its private data, the data's size and a mark.
std::vector<uint8_t> withPrivateSection(std::vector<uint8_t> state, const std::vector<uint8_t>& data, uint64_t size)
{
    const auto append = [&](const void* p, size_t n) {
        state.insert(state.end(), (const uint8_t*)p, (const uint8_t*)p + n);
    };
    const uint64_t zero = 0;
    append(&zero, 8);
    append(data.data(), data.size());
    append(&size, 8);
    append("JUCEPrivateData", 15);
    return state;
}

// The private data as the wrapper writes it (a value tree holding the host's bypass), with a property count.
std::vector<uint8_t> privateData(std::vector<uint8_t> count, uint8_t bypassMarker)
{
    std::vector<uint8_t> d;
    for (const char c : std::string("JUCEPrivateData"))
        d.push_back((uint8_t)c);
    d.push_back(0);
    d.insert(d.end(), count.begin(), count.end());
    for (const char c : std::string("Bypass"))
        d.push_back((uint8_t)c);
    d.insert(d.end(), { 0, 1, 1, bypassMarker, 0 });
    return d;
}
} // namespace

// The wrapper's private section of a state, damaged as two changed bytes or a crafted file can: never a crash,
// a hang or a runaway allocation; the plug-in's own state is restored whenever it is whole.
TEST_P(Host, DamagedPrivateStateSectionsAreIgnored)
{
    if (!GetParam().negotiatesLayoutsAndTail)
        GTEST_SKIP() << "the private section is the VST3 wrapper's";
    auto source = loadPrepared();
    ASSERT_NE(source, nullptr);
    named(*source, "Width")->setValueNotifyingHost(0.2f);
    BytesStream saved;
    ASSERT_EQ(componentOf(*source)->getState(&saved), Steinberg::kResultOk);
    // The plug-in's own part: up to the wrapper's zero.
    const auto ours = std::vector<uint8_t>(saved.bytes.begin(),
                                           saved.bytes.end() - 8 - 8 - 15 - (long)privateData({ 1, 1 }, 3).size());
    ASSERT_EQ(std::string(ours.begin(), ours.begin() + 4), "VC2!");

    const auto bypassOn = privateData({ 1, 1 }, 2), runaway = privateData({ 4, 0xff, 0xff, 0xff, 0x7f }, 2),
               mostNegative = privateData({ 0x84, 0, 0, 0, 0x80 }, 2);
    struct Case
    {
        const char* what;
        std::vector<uint8_t> state;
        bool restoresOurs, bypassed;
    };
    const Case cases[] = {
        { "whole, bypassed", withPrivateSection(ours, bypassOn, bypassOn.size()), true, true },
        { "only the section's end, its size 0x7fffffff", withPrivateSection({}, {}, 0x7fffffff), false, false },
        { "a size beyond the state", withPrivateSection(ours, bypassOn, bypassOn.size() + 1000), true, false },
        { "a size of 2^64 - 1", withPrivateSection(ours, bypassOn, ~0ull), true, false },
        { "a property count of 0x7fffffff", withPrivateSection(ours, runaway, runaway.size()), true, false },
        { "a property count of the most negative int", withPrivateSection(ours, mostNegative, mostNegative.size()),
          true, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto target = loadPrepared();
        ASSERT_NE(target, nullptr);
        BytesStream in(c.state);
        const auto started = std::chrono::steady_clock::now();
        componentOf(*target)->setState(&in);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
        BytesStream out;
        ASSERT_EQ(componentOf(*target)->getState(&out), Steinberg::kResultOk);
        const bool restored = std::equal(ours.begin(), ours.end(), out.bytes.begin());
        EXPECT_EQ(restored, c.restoresOurs);
        const auto marker = out.bytes[out.bytes.size() - 8 - 15 - 2];
        EXPECT_EQ(marker, c.bypassed ? 2 : 3) << "the host's bypass as the wrapper saves it";
    }
}

namespace
{
long residentKiB()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r"))
    {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * (long)sysconf(_SC_PAGESIZE) / 1024;
}
} // namespace

TEST_P(Host, OpensAndClosesItsEditorFiftyTimesWhileAudioRuns)
{
    if (!GetParam().negotiatesLayoutsAndTail)
        GTEST_SKIP() << "JUCE's LV2 host embeds editors through X11 and needs a display";
    auto plugin = loadPrepared();
    ASSERT_NE(plugin, nullptr);
    long afterWarmUp = 0;
    for (int i = 0; i < 50; ++i)
    {
        SCOPED_TRACE(i);
        {
            std::unique_ptr<juce::AudioProcessorEditor> editor(plugin->createEditorIfNeeded());
            ASSERT_NE(editor, nullptr);
            // The host's window asks the plug-in for its view, which builds the plug-in's editor inside.
            pumpMessages(i == 0 ? 200 : 20);
            EXPECT_EQ(editor->getWidth(), 884);
            EXPECT_EQ(editor->getHeight(), 944 + 26);
        }
        pumpMessages(10);
        // A tone keeps playing through every open and close.
        for (int b = 0; b < 4; ++b)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int n = 0; n < 512; ++n)
                    buffer.setSample(ch, n, 0.25f * std::sin(0.06f * (float)(n + 512 * b)));
            plugin->processBlock(buffer, midi);
            ASSERT_TRUE(std::isfinite(buffer.getMagnitude(0, 512)));
        }
        EXPECT_GT(buffer.getRMSLevel(0, 0, 512), 0.01f);
        if (i == 9)
            afterWarmUp = residentKiB();
    }
    const long growth = residentKiB() - afterWarmUp;
    std::cout << GetParam().name << ": resident memory grew " << growth << " KiB over 40 further editors" << std::endl;
    EXPECT_LT(growth, 4096);
    plugin->releaseResources();
}

INSTANTIATE_TEST_SUITE_P(
    Formats, Host,
    ::testing::Values(Format { "VST3", [] { return std::make_unique<juce::VST3PluginFormat>(); }, &vst3Path, true },
                      Format { "LV2", [] { return std::make_unique<juce::LV2PluginFormat>(); }, &lv2Path, false }),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i + 1 < argc; ++i)
    {
        if (juce::String(argv[i]) == "--vst3")
            vst3Path = argv[i + 1];
        if (juce::String(argv[i]) == "--lv2")
            lv2Path = argv[i + 1];
    }
    // JUCE's LV2 host always scans ~/.lv2; an installed copy there would shadow the built bundle.
    const auto home = juce::File::createTempFile("qx-host-home");
    home.createDirectory();
    setenv("HOME", home.getFullPathName().toRawUTF8(), 1);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juceRuntime;
        result = RUN_ALL_TESTS();
    }
    home.deleteRecursively();
    return result;
}
