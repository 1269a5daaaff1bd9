#pragma once
// The built LV2 binary loaded and instantiated directly, as a host does, for the tests that talk to it
// through the LV2 interfaces themselves rather than through a host program.
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <dlfcn.h>
#include <string>
#include <vector>

// The built bundle's folder (with a trailing "/") and its binary, as the test program was given them.
inline std::string lv2Bundle, lv2Library;

// The test program's main: arguments BUNDLE LIBRARY.
inline int runLv2Tests(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (argc != 3)
    {
        fprintf(stderr, "usage: %s BUNDLE LIBRARY\n", argv[0]);
        return 2;
    }
    lv2Bundle = std::string(argv[1]) + "/";
    lv2Library = argv[2];
    return RUN_ALL_TESTS();
}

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

    LV2_URID operator()(const char* uri) { return map(this, uri); }
    LV2_URID_Map feature() { return { this, &UridMap::map }; }
};

// The features of a host that bounds its blocks: the URID map, the options naming the largest block (a 4-byte
// atom:Int, as most hosts give it) and bufs:boundedBlockLength. Points into itself: not copied.
struct BoundedHostFeatures
{
    BoundedHostFeatures(UridMap& uris, const LV2_Feature& mapFeature, int32_t largestBlock)
        : maximum(largestBlock), options { { LV2_OPTIONS_INSTANCE, 0, uris(LV2_BUF_SIZE__maxBlockLength),
                                             sizeof(maximum), uris(LV2_ATOM__Int), &maximum },
                                           { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } },
          list { &mapFeature, &optionsFeature, &bounded, nullptr }
    {
    }
    BoundedHostFeatures(const BoundedHostFeatures&) = delete;
    BoundedHostFeatures& operator=(const BoundedHostFeatures&) = delete;

    int32_t maximum;
    LV2_Options_Option options[2];
    const LV2_Feature optionsFeature { LV2_OPTIONS__options, options };
    const LV2_Feature bounded { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    const LV2_Feature* list[4];
};

// The binary, open for as long as this lives.
struct Lv2Library
{
    explicit Lv2Library(const std::string& path) : module(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {}
    ~Lv2Library()
    {
        if (module != nullptr)
            dlclose(module);
    }
    Lv2Library(const Lv2Library&) = delete;
    Lv2Library& operator=(const Lv2Library&) = delete;

    template <typename Function> Function entry(const char* name) const
    {
        return module != nullptr ? reinterpret_cast<Function>(dlsym(module, name)) : nullptr;
    }

    void* module;
};

// Audio and event buffers for one block of 512 frames: stereo in and out (ports 0-3), then the event input
// and output (4, 5), connected to an instance.
struct Lv2Buffers
{
    explicit Lv2Buffers(UridMap& uris) : sequence(uris(LV2_ATOM__Sequence)), chunk(uris(LV2_ATOM__Chunk)) { prepare(); }

    void connect(const LV2_Descriptor& descriptor, LV2_Handle instance)
    {
        for (uint32_t port = 0; port < 4; ++port)
            descriptor.connect_port(instance, port, audio[port].data());
        descriptor.connect_port(instance, 4, input());
        descriptor.connect_port(instance, 5, output());
    }

    // Before each block, as a host does: an empty input sequence, the whole output buffer offered.
    void prepare()
    {
        input()->atom = { sizeof(LV2_Atom_Sequence_Body), sequence };
        output()->atom = { sizeof(events[1]) - sizeof(LV2_Atom), chunk };
    }

    LV2_Atom_Sequence* input() { return reinterpret_cast<LV2_Atom_Sequence*>(events[0]); }
    LV2_Atom_Sequence* output() { return reinterpret_cast<LV2_Atom_Sequence*>(events[1]); }

    std::vector<float> audio[4] = { std::vector<float>(512), std::vector<float>(512), std::vector<float>(512),
                                    std::vector<float>(512) };
    alignas(8) uint8_t events[2][16384] = {};
    LV2_URID sequence, chunk;
};
