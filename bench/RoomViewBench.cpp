#include "room/RoomView.h"

#include "BenchSupport.h"

namespace
{
// One steady-state frame of the 884 x 400 view: what the 33 ms timer costs while the editor is open.
// Argument: 0 the default drum kit, 1 a microphone being dragged to and fro, 2 no pictures at all.
void BM_RoomViewFrame(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    RoomProcessor proc;
    const int kind = (int)state.range(0);
    RoomView::PictureLookup none = [](const char*, int& size) -> const char* {
        size = 0;
        return nullptr;
    };
    RoomView view(proc, kind == 2 ? none : nullptr);
    view.setSize(884, 400);
    view.timerCallback();
    juce::Image image(juce::Image::ARGB, 884, 400, true);
    {
        juce::Graphics g(image); // the first frame decodes and scales; it is not the steady state
        view.paint(g);
    }
    float x = 0.3f;
    for (auto _ : state)
    {
        if (kind == 1)
        {
            view.dragId = 1;
            setPlain(proc, "m1x", x);
            x = x > 0.7f ? 0.3f : x + 0.003f;
        }
        juce::Graphics g(image);
        view.paint(g);
    }
    view.dragId = -1;
}
} // namespace

BENCHMARK(BM_RoomViewFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
