// Counts heap calls (operator new, malloc, calloc, realloc, aligned allocation, free) and mutex locks made on
// the rendering thread while processBlock runs.
#include "Fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <dlfcn.h>
#include <new>
#include <pthread.h>

extern "C"
{
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);
}

namespace
{
thread_local bool watching = false;
std::atomic<int> allocations { 0 }, locks { 0 };

void note()
{
    if (watching)
        ++allocations;
}

void* counted(std::size_t size)
{
    note();
    if (void* p = __libc_malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

struct Watch
{
    Watch() { watching = true; }
    ~Watch() { watching = false; }
};
} // namespace

// JUCE's HeapBlock calls malloc and free directly, so the C allocator is watched as well as operator new.
extern "C" void* malloc(std::size_t size)
{
    note();
    return __libc_malloc(size);
}
extern "C" void* calloc(std::size_t n, std::size_t size)
{
    note();
    return __libc_calloc(n, size);
}
extern "C" void* realloc(void* p, std::size_t size)
{
    note();
    return __libc_realloc(p, size);
}
extern "C" void* aligned_alloc(std::size_t alignment, std::size_t size)
{
    note();
    return __libc_memalign(alignment, size);
}
extern "C" int posix_memalign(void** out, std::size_t alignment, std::size_t size)
{
    note();
    *out = __libc_memalign(alignment, size);
    return *out != nullptr ? 0 : ENOMEM;
}
extern "C" void free(void* p)
{
    if (p != nullptr)
        note();
    __libc_free(p);
}

void* operator new(std::size_t size) { return counted(size); }
void* operator new[](std::size_t size) { return counted(size); }
void operator delete(void* p) noexcept { free(p); }
void operator delete[](void* p) noexcept { free(p); }
void operator delete(void* p, std::size_t) noexcept { free(p); }
void operator delete[](void* p, std::size_t) noexcept { free(p); }

extern "C" int pthread_mutex_lock(pthread_mutex_t* m)
{
    using Fn = int (*)(pthread_mutex_t*);
    static const auto real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "pthread_mutex_lock"));
    if (watching)
        ++locks;
    return real(m);
}

TEST(RealTime, AutomatingEverythingNeitherAllocatesNorLocks)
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

    std::vector<juce::AudioProcessorParameter*> automated;
    for (auto* p : rig->getParameters())
        automated.push_back(p);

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

    // The counters do see what they watch: new and delete, malloc, realloc and free, a lock.
    {
        Watch watch;
        auto* p = new int(3);
        delete p;
        void* m = std::malloc(16);
        m = std::realloc(m, 64);
        std::free(m);
        juce::CriticalSection cs;
        const juce::ScopedLock sl(cs);
    }
    EXPECT_EQ(allocations.load(), 5);
    EXPECT_EQ(locks.load(), 1);
}

// The idle path: sound, silence long enough for the room to go idle, sound again to wake it, and a host's
// reset in between, all under the same watch.
TEST(RealTime, GoingIdleWakingAndAHostResetNeitherAllocateNorLock)
{
    Rig rig(48000, 256);
    juce::AudioBuffer<float> buffer(2, 256);
    juce::MidiBuffer midi;
    juce::Random random(5);
    auto block = [&](bool sound) {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 256; ++i)
                buffer.setSample(ch, i, sound ? random.nextFloat() - 0.5f : 0.0f);
        Watch watch;
        rig->processBlock(buffer, midi);
    };
    for (int i = 0; i < 50; ++i) // first blocks, outside the watch
        block(true);

    allocations = 0;
    locks = 0;
    for (int i = 0; i < 200; ++i)
        block(true);
    int silent = 0;
    for (; silent < 48000 * 30 / 256 && !rig->isIdle(); ++silent)
        block(false);
    ASSERT_TRUE(rig->isIdle()) << "the room never went idle";
    for (int i = 0; i < 100; ++i)
        block(false);
    block(true);
    EXPECT_FALSE(rig->isIdle());
    for (int i = 0; i < 100; ++i)
        block(true);
    {
        Watch watch;
        rig->reset();
    }
    for (int i = 0; i < 100; ++i)
        block(i < 50);
    EXPECT_EQ(allocations.load(), 0);
    EXPECT_EQ(locks.load(), 0);
}
