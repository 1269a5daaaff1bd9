// The audio thread renders while the message thread changes everything a user and a host can change.
#include "Fixture.h"
#include "shared/presets/Presets.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST(Concurrency, AudioThreadRendersWhilePresetsStatesAndAutomationArrive)
{
    Rig rig(48000, 256);
    juce::MemoryBlock saved;
    rig.set("room", 3);
    rig->getStateInformation(saved);

    std::atomic<bool> stop { false }, finite { true };
    std::atomic<int> blocks { 0 };
    std::thread audio([&] {
        juce::AudioBuffer<float> buffer(2, 256);
        juce::MidiBuffer midi;
        juce::Random random(3);
        while (!stop.load())
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                    buffer.setSample(ch, i, random.nextFloat() - 0.5f);
            rig->processBlock(buffer, midi);
            if (!std::isfinite(buffer.getMagnitude(0, 256)))
                finite = false;
            ++blocks;
        }
    });

    const int presets = (int)qx::presetsFor("QX Room").size();
    juce::Random random(4);
    int rounds = 0;
    for (const auto end = juce::Time::getMillisecondCounter() + 3000; juce::Time::getMillisecondCounter() < end;
         ++rounds)
    {
        qx::applyPreset(*rig, rounds % (presets + 1), true);
        if (rounds % 3 == 0)
            rig->setStateInformation(saved.getData(), (int)saved.getSize());
        for (auto* p : rig->getParameters())
            p->setValueNotifyingHost(random.nextFloat());
        juce::MemoryBlock state;
        rig->getStateInformation(state);
    }
    stop = true;
    audio.join();

    EXPECT_TRUE(finite.load());
    EXPECT_GT(blocks.load(), 100);
    EXPECT_GT(rounds, 50);
}
