#include "room/RoomPanel.h"

#include <benchmark/benchmark.h>

namespace
{
// A full repaint of the Room panel, children included, into an image of its size.
void BM_PanelFullRepaint(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    RoomProcessor proc;
    auto panel = makeRoomPanel(proc);
    juce::Image image(juce::Image::ARGB, panel->getWidth(), panel->getHeight(), true);
    for (auto _ : state)
    {
        juce::Graphics g(image);
        panel->paintEntireComponent(g, true);
    }
}

// One timer tick and the repaint it asks for: the meter strip only.
void BM_PanelTimerTick(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    RoomProcessor proc;
    auto panel = makeRoomPanel(proc);
    juce::Image image(juce::Image::ARGB, panel->getWidth(), panel->getHeight(), true);
    const auto m = panel->meterBounds;
    const juce::Rectangle<int> strip(m.getX() - 30, m.getY() - 22, m.getWidth() + 60, m.getHeight() + 44);
    float level = -20.0f;
    for (auto _ : state)
    {
        proc.outputMeterDb = level;
        level = level < -50.0f ? -5.0f : level - 0.7f;
        panel->timerCallback();
        juce::Graphics g(image);
        g.reduceClipRegion(strip);
        panel->paintEntireComponent(g, true);
    }
}
} // namespace

BENCHMARK(BM_PanelFullRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanelTimerTick)->Unit(benchmark::kMillisecond);
