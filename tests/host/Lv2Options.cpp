// Instantiates the built LV2 binary directly, with the block-length options as different hosts hand them:
// 4-byte atom:Int as most do, 8-byte atom:Int as Audacity does, and atom:Long.
#include "Lv2Plugin.h"

#include <gtest/gtest.h>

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

INSTANTIATE_TEST_SUITE_P(Widths, Lv2Options,
                         ::testing::Values(Width { "Int4", LV2_ATOM__Int, 4 }, Width { "Int8", LV2_ATOM__Int, 8 },
                                           Width { "Long", LV2_ATOM__Long, 8 }),
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace

int main(int argc, char** argv) { return runLv2Tests(argc, argv); }
