#include "Fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iostream>
#include <random>

namespace
{
juce::AudioBuffer<float> noise(int samples, unsigned seed = 1, float level = 0.25f)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> uni(-level, level);
    juce::AudioBuffer<float> b(2, samples);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < samples; ++i)
            b.setSample(ch, i, uni(rng));
    return b;
}

// Bit for bit.
bool identical(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumSamples() != b.getNumSamples())
        return false;
    for (int ch = 0; ch < 2; ++ch)
        if (std::memcmp(a.getReadPointer(ch), b.getReadPointer(ch), sizeof(float) * (size_t)a.getNumSamples()) != 0)
            return false;
    return true;
}

float maxDifference(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float d = 0;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            d = std::max(d, std::abs(a.getSample(ch, i) - b.getSample(ch, i)));
    return d;
}
} // namespace

TEST(BlockDriver, MixOutputAndBypass)
{
    const auto input = noise(4096);
    auto renderWith = [&](std::initializer_list<std::pair<const char*, float>> settings) {
        Rig rig;
        for (const auto& [id, v] : settings)
            rig.set(id, v);
        auto out = input;
        rig.render(out);
        return out;
    };

    EXPECT_TRUE(identical(renderWith({ { "bypass", 1 } }), input));
    EXPECT_TRUE(identical(renderWith({ { "mix", 0 } }), input));

    auto quieter = input;
    quieter.applyGain(std::pow(10.0f, -6.0f / 20.0f));
    EXPECT_LT(maxDifference(renderWith({ { "mix", 0 }, { "out", -6 } }), quieter), 1e-7f);

    // At 50 % dry and wet are both at unity, so 50 % minus the input is the 100 % wet signal.
    auto half = renderWith({ { "mix", 50 } });
    half.addFrom(0, 0, input, 0, 0, 4096, -1.0f);
    half.addFrom(1, 0, input, 1, 0, 4096, -1.0f);
    const auto wet = renderWith({});
    EXPECT_GT(measure::rms(wet.getReadPointer(0), 4096), 0.01f);
    EXPECT_LT(maxDifference(half, wet), 1e-6f);
}

// A rig that visited a setting and came back renders exactly what an untouched rig renders.
TEST(BlockDriver, LeavingCrushOrBypassRestoresTheExactOutput)
{
    struct Case
    {
        const char* id;
        float visit;
        int visitSamples, afterSamples;
        const char* meaning;
    };
    const Case cases[] = { { "crush", 60, 48000, 8192, "crush at 0 % passes exactly, whatever it held before" },
                           { "bypass", 1, 24000, 2048, "bypass keeps the room running" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.meaning);
        Rig untouched, visited;
        visited.set(c.id, c.visit);
        auto a = noise(c.visitSamples, 2), b = a;
        untouched.render(a);
        visited.render(b);
        visited.set(c.id, 0);
        auto x = noise(c.afterSamples, 3), y = x;
        untouched.render(x);
        visited.render(y);
        EXPECT_TRUE(identical(x, y));
    }
}

TEST(BlockDriver, MonoInputBusFeedsBothChannels)
{
    Rig mono, stereo;
    mono->setPlayConfigDetails(1, 2, 48000, 512);
    mono->prepareToPlay(48000, 512);
    auto in = noise(4096, 6);
    in.copyFrom(1, 0, in, 0, 0, 4096);
    auto fromMono = noise(4096, 6);
    fromMono.applyGain(1, 0, 4096, 0.0f);
    fromMono.setSample(1, 17, 123.0f); // whatever the host leaves in the unused channel
    mono.render(fromMono);
    stereo.render(in);
    EXPECT_TRUE(identical(fromMono, in));
    EXPECT_GT(maxDifference(in, noise(4096, 6)), 0.0f);
}

TEST(BlockDriver, EmptyBlockChangesNothing)
{
    Rig a, b;
    auto x = noise(1024, 7), y = x;
    a.render(x);
    b.render(y);
    juce::AudioBuffer<float> empty(2, 0);
    juce::MidiBuffer midi;
    a->processBlock(empty, midi);
    auto x2 = noise(1024, 8), y2 = x2;
    a.render(x2);
    b.render(y2);
    EXPECT_TRUE(identical(x2, y2));
}

TEST(BlockDriver, MeterJumpsUpAndFallsOneAndAHalfDecibelsPerBlock)
{
    Rig rig(48000, 256);
    rig.set("mix", 0);
    juce::AudioBuffer<float> loud(2, 256);
    loud.clear();
    loud.setSample(0, 10, 0.5f);
    rig.render(loud);
    EXPECT_NEAR(rig->outputMeterDb.load(), 20 * std::log10(0.5f), 1e-4f);
    for (int block = 1; block <= 80; ++block)
    {
        juce::AudioBuffer<float> silence(2, 256);
        silence.clear();
        rig.render(silence);
        const float expected = std::max(-100.0f, 20 * std::log10(0.5f) - 1.5f * (float)block);
        ASSERT_NEAR(rig->outputMeterDb.load(), expected, 1e-3f) << block;
    }
    EXPECT_FLOAT_EQ(std::max(0.0f, rig->outputMeterDb.load() + 60.0f), 0.0f);
}

TEST(BlockDriver, FirstBlockAfterPrepareOrAHostResetStartsAtItsTargets)
{
    // One processor is left at another setting, then moved and re-prepared, or reset as a host does on a
    // stop, a seek or before an export: it must render exactly what a fresh processor at the new setting
    // renders, with nothing of the old tail, no glide and no tail fade.
    Rig fresh;
    const auto a = fresh.impulseResponse(0.5);
    for (const bool hostReset : { false, true })
    {
        SCOPED_TRACE(hostReset ? "reset" : "prepare");
        Rig moved;
        moved.set("room", 0);
        moved.set("sx", 0.1f);
        moved.set("crush", 40);
        auto warm = noise(20000, 9);
        moved.render(warm);
        EXPECT_GT(moved->outputMeterDb.load(), -60.0f);
        moved.set("room", 1);
        moved.set("sx", 0.5f);
        moved.set("crush", 0);
        if (hostReset)
            moved->reset();
        else
            moved->prepareToPlay(48000, 512);
        EXPECT_EQ(moved->outputMeterDb.load(), -100.0f);
        EXPECT_TRUE(identical(a, moved.impulseResponse(0.5)));
    }

    // The direct sound arrives at its true travel time (8.4 ms), not from a glide.
    int first = 0;
    while (std::abs(a.getSample(0, first)) < 1e-6f)
        ++first;
    EXPECT_NEAR(first, 2.89 / 343.0 * 48000.0, 2.0);
}

TEST(BlockDriver, NonFiniteInputIsHeardAsSilence)
{
    Rig hit, clean;
    auto a = noise(4096, 10), b = a;
    for (int i = 100; i < 200; ++i)
    {
        a.setSample(0, i, std::numeric_limits<float>::quiet_NaN());
        a.setSample(1, i + 50, std::numeric_limits<float>::infinity());
        b.setSample(0, i, 0.0f);
        b.setSample(1, i + 50, 0.0f);
    }
    hit.render(a);
    clean.render(b);
    EXPECT_TRUE(identical(a, b));
    auto c = noise(48000, 11), d = c;
    hit.render(c);
    clean.render(d);
    EXPECT_TRUE(identical(c, d));
    EXPECT_GT(measure::rms(c.getReadPointer(0), 48000), 0.01f);
}

// The loudest finite samples a host can send, on both channels at once: their mono sum must not become
// infinite and poison the room for good.
TEST(BlockDriver, TheLoudestFiniteInputLeavesTheRoomFinite)
{
    Rig rig;
    auto loud = noise(512, 12);
    for (int i = 100; i < 110; ++i)
        for (int ch = 0; ch < 2; ++ch)
            loud.setSample(ch, i, std::numeric_limits<float>::max());
    rig.render(loud);
    auto after = noise(96000, 13);
    rig.render(after);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 48000; i < 96000; ++i)
            ASSERT_TRUE(std::isfinite(after.getSample(ch, i))) << ch << ", " << i;
}

// Ten samples beyond any real signal, from +60 dBFS up to the largest float, in noise at an ordinary level: the
// room never overflows, and half a second later what is left of the burst is no louder than the noise itself
// (together at most 3 dB above the same noise without the burst).
TEST(BlockDriver, AbsurdInputLevelsAreOverWithinHalfASecond)
{
    constexpr double fs = 48000.0;
    constexpr int burstAt = 4800, settle = 24000, window = 4800;
    const float big = std::numeric_limits<float>::max();
    auto played = [&](float level) {
        Rig rig(fs);
        auto x = noise(burstAt + settle + window, 14);
        for (int i = burstAt; i < burstAt + 10; ++i)
            for (int ch = 0; ch < 2; ++ch)
                x.setSample(ch, i, level);
        rig.render(x);
        return x;
    };
    auto levelDb = [&](const juce::AudioBuffer<float>& out, int ch) {
        return 20.0f * std::log10(measure::rms(out.getReadPointer(ch, burstAt + settle), window));
    };
    const auto calm = played(0.0f);
    for (const float level : { 1e3f, 1e6f, 1e20f, 3e38f, big, -big })
    {
        SCOPED_TRACE(level);
        const auto out = played(level);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < out.getNumSamples(); ++i)
                ASSERT_TRUE(std::isfinite(out.getSample(ch, i))) << ch << ", " << i;
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_NEAR(levelDb(out, ch), levelDb(calm, ch), 3.0f) << "channel " << ch;
        std::cout << "burst of " << level << ": peak " << 20.0f * std::log10(out.getMagnitude(0, burstAt, window))
                  << " dBFS; half a second later " << levelDb(out, 0) << " and " << levelDb(out, 1)
                  << " dBFS, without it " << levelDb(calm, 0) << " and " << levelDb(calm, 1) << " dBFS\n";
    }
}

TEST(BlockDriver, EveryHostRateAndBlockSizeRendersFiniteBoundedAudio)
{
    for (double fs :
         { 8000.0, 11025.0, 16000.0, 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0, 384000.0 })
        for (int block : { 1, 7, 64, 511, 4096, 8192, -1 })
        {
            SCOPED_TRACE(testing::Message() << fs << " Hz, block " << block);
            Rig rig(fs, block > 0 ? block : 8192);
            rig.set("room", 4);
            rig.set("surface", 2);
            rig.set("crush", 50);
            rig.set("highcut", 20000);
            const int n = (int)(fs * (block == 1 ? 0.05 : 0.25));
            auto buffer = noise(n, 12, 0.5f);
            std::mt19937 rng(13);
            juce::MidiBuffer midi;
            for (int start = 0; start < n;)
            {
                const int size = std::min(n - start, block > 0 ? block : (int)(rng() % 8192) + 1);
                juce::AudioBuffer<float> view(buffer.getArrayOfWritePointers(), 2, start, size);
                rig->processBlock(view, midi);
                start += size;
            }
            float peak = 0;
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                {
                    const float v = buffer.getSample(ch, i);
                    ASSERT_TRUE(std::isfinite(v));
                    peak = std::max(peak, std::abs(v));
                }
            EXPECT_LT(peak, 8.0f);
            EXPECT_GT(peak, 0.001f);
            // A steady input gives a steady level: no burst anywhere once the room is running.
            const int settled = n / 2;
            EXPECT_LT(measure::rms(buffer.getReadPointer(0, settled), n - settled), 4 * 0.5f / std::sqrt(3.0f));
        }
}

TEST(BlockDriver, MicrophoneTypesStayStableAtLowRates)
{
    // Every colouring (and both cuts at their extremes) at the rates where the designs reach Nyquist.
    for (double fs : { 8000.0, 11025.0, 16000.0 })
        for (int type = 0; type < 3; ++type)
            for (const auto& [lowCut, highCut] : { std::pair { 30.0f, 20000.0f }, { 600.0f, 2000.0f } })
            {
                SCOPED_TRACE(testing::Message() << fs << " Hz, type " << type << ", cuts " << lowCut << "/" << highCut);
                Rig rig(fs, 256);
                rig.set("mictype", (float)type);
                rig.set("lowcut", lowCut);
                rig.set("highcut", highCut);
                auto buffer = noise((int)fs, 14, 0.5f);
                rig.render(buffer);
                float peak = 0;
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < buffer.getNumSamples(); ++i)
                        peak = std::max(peak, std::isfinite(buffer.getSample(ch, i)) ? std::abs(buffer.getSample(ch, i))
                                                                                     : 1e30f);
                EXPECT_LT(peak, 4.0f);
                EXPECT_GT(measure::rms(buffer.getReadPointer(0, (int)fs / 2), (int)fs / 2), 0.005f);
            }
}

TEST(BlockDriver, MonoInputAtEveryRate)
{
    for (double fs : { 8000.0, 44100.0, 384000.0 })
        for (int block : { 1, 333, 8192 })
        {
            SCOPED_TRACE(testing::Message() << fs << " Hz, block " << block);
            RoomProcessor proc;
            proc.setPlayConfigDetails(1, 2, fs, block);
            proc.prepareToPlay(fs, block);
            const int n = (int)(fs * (block == 1 ? 0.05 : 0.3));
            auto buffer = noise(n, 15, 0.5f);
            buffer.clear(1, 0, n);
            juce::MidiBuffer midi;
            for (int start = 0; start < n; start += block)
            {
                juce::AudioBuffer<float> view(buffer.getArrayOfWritePointers(), 2, start, std::min(block, n - start));
                proc.processBlock(view, midi);
            }
            for (int ch = 0; ch < 2; ++ch)
            {
                EXPECT_TRUE(std::isfinite(buffer.getMagnitude(ch, 0, n)));
                EXPECT_LT(buffer.getMagnitude(ch, 0, n), 8.0f);
                EXPECT_GT(measure::rms(buffer.getReadPointer(ch, n / 2), n - n / 2), 0.005f);
            }
        }
}

TEST(BlockDriver, NonFiniteParameterValuesAreContained)
{
    // Each parameter in turn goes NaN or infinite while audio runs (through the host's setter, and written
    // straight into the value as a careless wrapper might); then it returns to its default.
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    for (const char* id : RoomProcessor::kIds)
        for (const float bad : { nan, inf, -inf })
        {
            SCOPED_TRACE(testing::Message() << id << " = " << bad);
            Rig rig(48000, 512);
            auto& param = rig.param(id);
            auto buffer = noise(48000 / 2, 16, 0.25f);
            if (std::isnan(bad))
                param.setValueNotifyingHost(bad);
            rig->tree.getRawParameterValue(id)->store(bad);
            rig.render(buffer);
            EXPECT_TRUE(std::isfinite(buffer.getMagnitude(0, 0, buffer.getNumSamples())));
            EXPECT_TRUE(std::isfinite(buffer.getMagnitude(1, 0, buffer.getNumSamples())));

            param.setValueNotifyingHost(param.getDefaultValue());
            auto after = noise(48000 / 2, 17, 0.25f);
            rig.render(after);
            EXPECT_TRUE(std::isfinite(after.getMagnitude(0, 0, after.getNumSamples())));
            EXPECT_GT(measure::rms(after.getReadPointer(0, 12000), 12000), 0.01f);
        }
}

TEST(BlockDriver, EveryParameterAtItsExtremesTogether)
{
    struct Case
    {
        const char* what;
        float normalised; // every parameter at this end of its range
        std::initializer_list<std::pair<const char*, float>> also;
    };
    const Case cases[] = {
        { "all minima", 0.0f, {} },
        { "all maxima", 1.0f, {} },
        { "the heaviest room, crushed",
          1.0f,
          { { "bypass", 0 }, { "room", 4 }, { "size", 135 }, { "surface", 2 }, { "crush", 100 }, { "mix", 100 } } },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.what);
        Rig rig(48000, 512);
        for (auto* p : rig->getParameters())
            p->setValueNotifyingHost(k.normalised);
        for (const auto& [id, v] : k.also)
            rig.set(id, v);
        auto buffer = noise(48000, 18, 0.5f);
        rig.render(buffer);
        for (int ch = 0; ch < 2; ++ch)
        {
            EXPECT_TRUE(std::isfinite(buffer.getMagnitude(ch, 0, buffer.getNumSamples())));
            EXPECT_LT(buffer.getMagnitude(ch, 0, buffer.getNumSamples()), 8.0f);
        }

        for (auto* p : rig->getParameters())
            p->setValueNotifyingHost(p->getDefaultValue());
        auto after = noise(48000, 19, 0.25f);
        rig.render(after);
        EXPECT_TRUE(std::isfinite(after.getMagnitude(0, 0, after.getNumSamples())));
        EXPECT_GT(measure::rms(after.getReadPointer(0, 24000), 24000), 0.01f);
    }
}

// The host's own bypass (a host that calls processBlockBypassed) and the Bypass parameter are one switch: the
// same input gives the same output bit for bit, whatever passes is cleaned of non-finite and absurd samples,
// and the room goes on hearing the input while bypassed, so after 3 s of silence nothing of the old tail is left.
TEST(BlockDriver, TheHostsBypassIsTheBypassParameter)
{
    constexpr int fs = 48000, block = 480;
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const float big = std::numeric_limits<float>::max();
    // Noise, bypassed noise with hostile samples in it, bypassed silence, then silence played again.
    auto input = noise(fs / 2 + fs / 2 + 3 * fs + fs / 2, 21);
    const int bypassFrom = fs / 2, silenceFrom = fs, bypassTo = 4 * fs;
    int k = 0;
    for (const float bad : { nan, inf, -inf, 1e30f, -1e30f, big, -big })
        for (int ch = 0; ch < 2; ++ch)
            input.setSample(ch, bypassFrom + 1000 + 10 * k++, bad);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = silenceFrom; i < input.getNumSamples(); ++i)
            input.setSample(ch, i, 0.0f);

    auto played = [&](bool byHost) {
        Rig rig(fs, block);
        auto out = input;
        juce::MidiBuffer midi;
        for (int start = 0; start < out.getNumSamples(); start += block)
        {
            const bool bypassed = start >= bypassFrom && start < bypassTo;
            if (!byHost)
                rig.set("bypass", bypassed ? 1.0f : 0.0f);
            juce::AudioBuffer<float> view(out.getArrayOfWritePointers(), 2, start, block);
            if (byHost && bypassed)
                rig->processBlockBypassed(view, midi);
            else
                rig->processBlock(view, midi);
        }
        return out;
    };
    const auto own = played(false), host = played(true);
    EXPECT_TRUE(identical(own, host)) << "largest difference " << maxDifference(own, host);
    for (int ch = 0; ch < 2; ++ch)
    {
        const float passed = host.getMagnitude(ch, bypassFrom, silenceFrom - bypassFrom);
        EXPECT_TRUE(std::isfinite(passed) && passed <= 1000.0f) << passed;
        EXPECT_LT(host.getMagnitude(ch, bypassTo, fs / 10), 1e-5f) << "the old tail after un-bypassing";
    }
}
