// The audio thread renders while the message thread changes everything a user and a host can change.
#include "Fixture.h"
#include "shared/presets/Presets.h"
#include "shared/presets/ScaledEditor.h"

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

// Hosts may destroy a processor on a thread of their own while another instance's editor steps presets on
// the message thread: both reach the per-processor preset index at once.
TEST(Concurrency, ProcessorsDestroyedOffTheMessageThreadWhileAnEditorStepsPresets)
{
    RoomProcessor shown;
    std::unique_ptr<juce::AudioProcessorEditor> editor(shown.createEditor());
    auto* shell = dynamic_cast<qx::ScaledEditor*>(editor.get());
    ASSERT_NE(shell, nullptr);

    std::vector<std::unique_ptr<RoomProcessor>> others;
    for (int i = 0; i < 24; ++i)
    {
        others.push_back(std::make_unique<RoomProcessor>());
        qx::presetIndexMap().set(others.back().get(), i % 5);
    }
    std::atomic<bool> done { false };
    std::thread host([&] {
        // Destroying each processor forgets its index; the churn of other entries keeps the map rebalancing.
        int churn = 0;
        for (auto& p : others)
        {
            for (int i = 0; i < 2000; ++i, ++churn)
            {
                qx::presetIndexMap().set(reinterpret_cast<const void*>((uintptr_t)(churn % 512 + 1) * 64), i);
                qx::presetIndexMap().forget(reinterpret_cast<const void*>((uintptr_t)((churn + 256) % 512 + 1) * 64));
            }
            p.reset();
        }
        done = true;
    });
    // The bar reads its index far more often than a user steps (every text update, every menu).
    int steps = 0;
    while (!done || steps < 50)
    {
        for (int i = 0; i < 200; ++i)
            shell->presets.updatePresetText();
        shell->presets.stepPreset(steps % 3 == 0 ? -1 : +1);
        ++steps;
    }
    host.join();
    for (int k = 0; k <= 512; ++k)
        qx::presetIndexMap().forget(reinterpret_cast<const void*>((uintptr_t)k * 64));
    EXPECT_GE(qx::presetIndexMap().indexOf(&shown), 0);
    EXPECT_EQ(shell->presets.presetButton.getButtonText().isEmpty(), false);
}
