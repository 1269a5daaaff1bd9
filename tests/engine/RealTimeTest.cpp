// Counts heap allocations and mutex locks made on the rendering thread while processBlock runs.
#include "Fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <dlfcn.h>
#include <new>
#include <pthread.h>

namespace
{
thread_local bool watching = false;
std::atomic<int> allocations { 0 }, locks { 0 };

void* counted(std::size_t size)
{
    if (watching)
        ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

struct Watch
{
    Watch() { watching = true; }
    ~Watch() { watching = false; }
};
} // namespace

void* operator new(std::size_t size) { return counted(size); }
void* operator new[](std::size_t size) { return counted(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

extern "C" int pthread_mutex_lock(pthread_mutex_t* m)
{
    using Fn = int (*)(pthread_mutex_t*);
    static const auto real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "pthread_mutex_lock"));
    if (watching)
        ++locks;
    return real(m);
}

TEST(RealTime, AutomatingEverythingButTheFilterDesignsNeitherAllocatesNorLocks)
{
    Rig rig(48000, 256);
    juce::AudioBuffer<float> buffer(2, 256);
    juce::MidiBuffer midi;
    juce::Random random(21);
    auto fill = [&] {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 256; ++i)
                buffer.setSample(ch, i, random.nextFloat() - 0.5f);
    };
    for (int i = 0; i < 50; ++i)
    {
        fill();
        rig->processBlock(buffer, midi);
    }

    std::vector<juce::RangedAudioParameter*> automated;
    for (auto* p : rig->getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(p);
        const auto id = ranged->getParameterID();
        if (id != "mictype" && id != "lowcut" && id != "highcut")
            automated.push_back(ranged);
    }

    allocations = 0;
    locks = 0;
    for (int block = 0; block < 400; ++block)
    {
        for (auto* p : automated) // from the host's thread, between blocks
            p->setValueNotifyingHost(random.nextFloat());
        fill();
        Watch watch;
        rig->processBlock(buffer, midi);
    }
    EXPECT_EQ(allocations.load(), 0);
    EXPECT_EQ(locks.load(), 0);

    // The counters do see what they watch.
    {
        Watch watch;
        auto* p = new int(3);
        delete p;
        juce::CriticalSection cs;
        const juce::ScopedLock sl(cs);
    }
    EXPECT_EQ(allocations.load(), 1);
    EXPECT_EQ(locks.load(), 1);
}
