// Instantiates the built LV2 binary directly, with the block-length options as different hosts hand them:
// 4-byte atom:Int as most do, 8-byte atom:Int as Audacity does, and atom:Long.
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <dlfcn.h>
#include <string>
#include <vector>

namespace
{
std::string library, bundle;

struct UridMap
{
    std::vector<std::string> uris;

    static LV2_URID map(LV2_URID_Map_Handle handle, const char* uri)
    {
        auto& uris = static_cast<UridMap*>(handle)->uris;
        for (size_t i = 0; i < uris.size(); ++i)
            if (uris[i] == uri)
                return (LV2_URID)(i + 1);
        uris.emplace_back(uri);
        return (LV2_URID)uris.size();
    }
};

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
        module = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(module, nullptr) << dlerror();
        auto* entry = reinterpret_cast<LV2_Descriptor_Function>(dlsym(module, "lv2_descriptor"));
        ASSERT_NE(entry, nullptr);
        descriptor = entry(0);
        ASSERT_NE(descriptor, nullptr);
    }

    void TearDown() override
    {
        if (module != nullptr)
            dlclose(module);
    }

    void* module = nullptr;
    const LV2_Descriptor* descriptor = nullptr;
};

TEST_P(Lv2Options, InstantiatesAndRunsWithTheBlockLengthsAsTheHostWidensThem)
{
    UridMap uris;
    LV2_URID_Map map { &uris, &UridMap::map };
    const auto type = UridMap::map(&uris, GetParam().type);

    // Values of the width the host uses; a little-endian 8-byte 512 also reads as 512 in its first four bytes.
    int64_t minimum = 1, maximum = 512, nominal = 512;
    auto option = [&](const char* key, int64_t& value) {
        return LV2_Options_Option { LV2_OPTIONS_INSTANCE, 0, UridMap::map(&uris, key), GetParam().size, type, &value };
    };
    const LV2_Options_Option options[] = { option(LV2_BUF_SIZE__minBlockLength, minimum),
                                           option(LV2_BUF_SIZE__maxBlockLength, maximum),
                                           option(LV2_BUF_SIZE__nominalBlockLength, nominal),
                                           { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } };

    const LV2_Feature mapFeature { LV2_URID__map, &map };
    const LV2_Feature optionsFeature { LV2_OPTIONS__options, const_cast<LV2_Options_Option*>(options) };
    const LV2_Feature bounded { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    const LV2_Feature* features[] = { &mapFeature, &optionsFeature, &bounded, nullptr };

    LV2_Handle instance = descriptor->instantiate(descriptor, 48000.0, bundle.c_str(), features);
    ASSERT_NE(instance, nullptr) << "the plug-in refused to load with " << GetParam().name << " block lengths";

    // Stereo in and out (ports 0-3), then the event input and output; an impulse must come out as a room.
    std::vector<float> inL(512, 0.0f), inR(512, 0.0f), outL(512, 0.0f), outR(512, 0.0f);
    inL[0] = inR[0] = 1.0f;
    alignas(8) uint8_t events[2][16384] = {};
    auto* input = reinterpret_cast<LV2_Atom_Sequence*>(events[0]);
    input->atom = { sizeof(LV2_Atom_Sequence_Body), UridMap::map(&uris, LV2_ATOM__Sequence) };
    auto* output = reinterpret_cast<LV2_Atom_Sequence*>(events[1]);
    output->atom = { sizeof(events[1]) - sizeof(LV2_Atom), UridMap::map(&uris, LV2_ATOM__Chunk) };
    descriptor->connect_port(instance, 0, inL.data());
    descriptor->connect_port(instance, 1, inR.data());
    descriptor->connect_port(instance, 2, outL.data());
    descriptor->connect_port(instance, 3, outR.data());
    descriptor->connect_port(instance, 4, input);
    descriptor->connect_port(instance, 5, output);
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

// Arguments: the bundle folder and the plug-in binary inside it.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (argc != 3)
    {
        fprintf(stderr, "usage: qx_lv2_options BUNDLE LIBRARY\n");
        return 2;
    }
    bundle = std::string(argv[1]) + "/";
    library = argv[2];
    return RUN_ALL_TESTS();
}
