// Instantiates the built LV2 binary directly, with the block-length options as different hosts hand them:
// 4-byte atom:Int as most do, 8-byte atom:Int as Audacity does, and atom:Long.
#include "Lv2Plugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
struct Width
{
    const char* name;
    const char* type;
    uint32_t size;
};

void PrintTo(const Width& w, std::ostream* os) { *os << w.name; }

class Lv2Options : public ::testing::TestWithParam<Width>
{
protected:
    void SetUp() override
    {
        ASSERT_NE(binary.module, nullptr) << dlerror();
        auto* entry = binary.entry<LV2_Descriptor_Function>("lv2_descriptor");
        ASSERT_NE(entry, nullptr);
        descriptor = entry(0);
        ASSERT_NE(descriptor, nullptr);
    }

    Lv2Library binary { lv2Library };
    const LV2_Descriptor* descriptor = nullptr;
};

TEST_P(Lv2Options, InstantiatesAndRunsWithTheBlockLengthsAsTheHostWidensThem)
{
    UridMap uris;
    LV2_URID_Map map = uris.feature();
    const auto type = uris(GetParam().type);

    // Values of the width the host uses; a little-endian 8-byte 512 also reads as 512 in its first four bytes.
    int64_t minimum = 1, maximum = 512, nominal = 512;
    auto option = [&](const char* key, int64_t& value) {
        return LV2_Options_Option { LV2_OPTIONS_INSTANCE, 0, uris(key), GetParam().size, type, &value };
    };
    const LV2_Options_Option options[] = { option(LV2_BUF_SIZE__minBlockLength, minimum),
                                           option(LV2_BUF_SIZE__maxBlockLength, maximum),
                                           option(LV2_BUF_SIZE__nominalBlockLength, nominal),
                                           { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } };

    const LV2_Feature mapFeature { LV2_URID__map, &map };
    const LV2_Feature optionsFeature { LV2_OPTIONS__options, const_cast<LV2_Options_Option*>(options) };
    const LV2_Feature bounded { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    const LV2_Feature* features[] = { &mapFeature, &optionsFeature, &bounded, nullptr };

    LV2_Handle instance = descriptor->instantiate(descriptor, 48000.0, lv2Bundle.c_str(), features);
    ASSERT_NE(instance, nullptr) << "the plug-in refused to load with " << GetParam().name << " block lengths";

    // An impulse must come out as a room.
    Lv2Buffers buffers(uris);
    buffers.audio[0][0] = buffers.audio[1][0] = 1.0f;
    buffers.connect(*descriptor, instance);
    const auto& outL = buffers.audio[2];
    const auto& outR = buffers.audio[3];
    if (descriptor->activate != nullptr)
        descriptor->activate(instance);
    descriptor->run(instance, 512);

    double energy = 0.0;
    bool finite = true;
    for (size_t i = 0; i < outL.size(); ++i)
    {
        finite = finite && std::isfinite(outL[i]) && std::isfinite(outR[i]);
        energy += (double)outL[i] * outL[i] + (double)outR[i] * outR[i];
    }
    EXPECT_TRUE(finite);
    EXPECT_GT(energy, 1e-6) << "an impulse gave silence";

    if (descriptor->deactivate != nullptr)
        descriptor->deactivate(instance);
    descriptor->cleanup(instance);
}

// A host that offers neither bounded block lengths nor options (Debian's lv2file and lv2proc): the plug-in loads,
// and one run longer than it was prepared for comes out exactly as the same frames run in pieces by a host that
// bounds its blocks.
TEST(Lv2Unbounded, LoadsAndRunsAnyNumberOfFrames)
{
    Lv2Library binary { lv2Library };
    ASSERT_NE(binary.module, nullptr) << dlerror();
    const auto* descriptor = binary.entry<LV2_Descriptor_Function>("lv2_descriptor")(0);
    ASSERT_NE(descriptor, nullptr);
    UridMap uris;
    LV2_URID_Map map = uris.feature();
    const LV2_Feature mapFeature { LV2_URID__map, &map };

    constexpr uint32_t frames = 10000, piece = 4096;
    std::vector<float> input(frames);
    for (uint32_t i = 0; i < frames; ++i)
        input[i] = i == 0 ? 1.0f : 0.1f * std::sin(0.05f * (float)i);

    // Renders the input in runs of the given length, on an instance made with the given features.
    auto render = [&](const LV2_Feature* const* features, uint32_t runLength) {
        std::vector<float> out;
        LV2_Handle instance = descriptor->instantiate(descriptor, 48000.0, lv2Bundle.c_str(), features);
        if (instance == nullptr)
            return out;
        Lv2Buffers buffers(uris);
        for (auto& channel : buffers.audio)
            channel.resize(frames);
        buffers.audio[0] = buffers.audio[1] = input;
        buffers.connect(*descriptor, instance);
        descriptor->activate(instance);
        for (uint32_t start = 0; start < frames; start += runLength)
        {
            for (uint32_t port = 0; port < 4; ++port)
                descriptor->connect_port(instance, port, buffers.audio[port].data() + start);
            buffers.prepare();
            descriptor->run(instance, std::min(runLength, frames - start));
        }
        descriptor->deactivate(instance);
        descriptor->cleanup(instance);
        out = buffers.audio[2];
        out.insert(out.end(), buffers.audio[3].begin(), buffers.audio[3].end());
        return out;
    };

    const LV2_Feature* bare[] = { &mapFeature, nullptr };
    const auto whole = render(bare, frames);
    ASSERT_FALSE(whole.empty()) << "refused to load without bounded block lengths and options";

    const BoundedHostFeatures bounded(uris, mapFeature, (int32_t)piece);
    const auto pieces = render(bounded.list, piece);
    ASSERT_EQ(pieces.size(), whole.size());
    EXPECT_TRUE(pieces == whole) << "the long run differs from the same frames in pieces";
    double energy = 0.0;
    for (const float x : whole)
        energy += (double)x * x;
    EXPECT_TRUE(std::isfinite(energy) && energy > 1e-3) << energy;
}

INSTANTIATE_TEST_SUITE_P(Widths, Lv2Options,
                         ::testing::Values(Width { "Int4", LV2_ATOM__Int, 4 }, Width { "Int8", LV2_ATOM__Int, 8 },
                                           Width { "Long", LV2_ATOM__Long, 8 }),
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace

int main(int argc, char** argv) { return runLv2Tests(argc, argv); }
