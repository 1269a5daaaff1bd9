#include "plugin/Processor.h"

#include <algorithm>
#include <cmath>

namespace
{
float dbToGain(float db) { return db <= -100.0f ? 0.0f : std::pow(10.0f, db / 20.0f); }

// No real signal comes near +60 dBFS (a float mix bus driven 40 dB past full scale is still ten times below it),
// while a sample far beyond it overflows the room's sums: ten samples at 3e38 left it at +670 dBFS half a
// second later. Such a sample is a fault upstream; it goes in (and through, dry or bypassed) at this level.
// Non-finite input would poison every delay line for good and is heard as silence instead.
constexpr float kInputCeiling = 1000.0f;
inline float sane(float x) { return std::isfinite(x) ? std::clamp(x, -kInputCeiling, kInputCeiling) : 0.0f; }

// The mono sum the room hears, of at most kMaxRun samples.
void monoOf(const float* left, const float* right, int n, float* mono)
{
    if (right == nullptr)
        std::copy(left, left + n, mono);
    else
        for (int i = 0; i < n; ++i)
            mono[i] = left[i] * 0.5f + right[i] * 0.5f; // halves first: the sum of two loud samples may overflow
}

// Hands the mono sum of a block of any length to use(start, mono, length), a run at a time.
template <class Use> void forEachMonoRun(const float* left, const float* right, int n, Use&& use)
{
    for (int start = 0; start < n; start += kMaxRun)
    {
        alignas(32) float mono[kMaxRun];
        const int len = std::min(kMaxRun, n - start);
        monoOf(left + start, right != nullptr ? right + start : nullptr, len, mono);
        use(start, mono, len);
    }
}

float monoPeak(const float* left, const float* right, int n)
{
    float peak = 0.0f;
    forEachMonoRun(left, right, n, [&](int, const float* mono, int len) { peak = std::max(peak, peakOf(mono, len)); });
    return peak;
}

double usableRate(double fs) { return std::isfinite(fs) && fs >= 1000.0 && fs <= 1.0e6 ? fs : 48000.0; }
} // namespace

void RoomProcessor::prepareToPlay(double fs, int)
{
    sampleRate = usableRate(fs);
    form = formFor(wantedForm);
    input.prepare(sampleRate);
    tail.prepare(sampleRate);
    early.prepare(sampleRate);
    bandCoefficients(sampleRate, bandCoef);
    reset();
}

// A host's stop, seek or the start of an export: nothing of the last playback may sound in the next.
void RoomProcessor::reset()
{
    input.clear();
    tail.clear();
    early.reset();
    colouring.reset();
    crush.reset();
    firstBlock = true;
    idle = false;
    inputQuietFor = roomQuietFor = 0;
    outputMeterDb.store(-100.0f);
}

void RoomProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    const int numSamples = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();
    if (numSamples <= 0 || numChannels <= 0 || input.inputLine.empty())
        return;

    float* left = buffer.getWritePointer(0);
    float* right = numChannels > 1 ? buffer.getWritePointer(1) : nullptr;
    for (int i = 0; i < numSamples; ++i)
        left[i] = sane(left[i]);
    if (right != nullptr)
    {
        if (getTotalNumInputChannels() <= 1)
            std::copy(left, left + numSamples, right);
        else
            for (int i = 0; i < numSamples; ++i)
                right[i] = sane(right[i]);
    }

    if (idle)
    {
        if (idleAllowed && monoPeak(left, right, numSamples) < kQuiet)
        {
            renderIdle(left, right, numSamples);
            return;
        }
        // Waking: every glide starts at its target, as it would stand had the room run all along.
        idle = false;
        firstBlock = true;
        inputQuietFor = roomQuietFor = 0;
    }

    // Control phase: one geometry, every target for this block.
    const Geo g = geo();
    tail.structure(g, sampleRate, firstBlock);
    tail.decayGains(g, sampleRate);
    const float earlyGain = dbToGain(value(pEarly));
    const float lateGain = dbToGain(value(pLate));
    early.control(g, sampleRate, value(pAlign) > 0.5f, earlyGain);
    tail.onset(g, sampleRate, early.earlyTime, early.directDelay[0], early.alignShift, lateGain);

    const float e2 = g.numMics == 1 ? early.energy[0] : early.energy[1];
    const float total = std::max(
        0.5f * (early.energy[0] + e2) * earlyGain * earlyGain + tail.reverbEnergy * lateGain * lateGain, 0.000001f);
    wetNormTarget = 0.35f / std::sqrt(total);

    if (firstBlock)
    {
        early.jumpToTargets();
        tail.jumpToTargets();
        wetNorm = wetNormTarget;
        firstBlock = false;
    }

    colouring.design(std::clamp((int)value(pMicType), 0, 2), value(pLowCut), value(pHighCut), sampleRate);

    const float m = value(pMix) / 100.0f;
    block.wetGain = std::min(1.0f, 2.0f * m);
    block.dryGain = std::min(1.0f, 2.0f * (1.0f - m));
    block.outGain = dbToGain(value(pOut));
    block.bypassed = bypassed();
    block.widthFactor = value(pWidth) / 100.0f;
    block.crushAmount = value(pCrush) / 100.0f;
    block.lowCutOn = value(pLcByp) < 0.5f;
    block.highCutOn = value(pHcByp) < 0.5f;
    block.numMics = g.numMics;
    block.crushTimes = Crush::timesFor(sampleRate);

    // Sample phase, in runs short enough for the stack buffers.
    float peak = 0.0f;
    for (int start = 0; start < numSamples; start += kMaxRun)
    {
        const int n = std::min(kMaxRun, numSamples - start);
        renderRun(left + start, right != nullptr ? right + start : nullptr, start, n, numSamples);
        for (int i = 0; i < n; ++i)
        {
            peak = std::max(peak, std::abs(left[start + i]));
            if (right != nullptr)
                peak = std::max(peak, std::abs(right[start + i]));
        }
    }

    early.jumpToTargets();
    tail.jumpToTargets();
    wetNorm = wetNormTarget;

    publishMeter(peak);
    idle = idleAllowed && roomHasDiedAway();
}

void RoomProcessor::processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    hostBypassing = true;
    processBlock(buffer, midi);
    hostBypassing = false;
}

void RoomProcessor::publishMeter(float peak) noexcept
{
    const float level = peak > 0.0f ? std::max(20.0f * std::log10(peak), -100.0f) : -100.0f;
    outputMeterDb.store(std::max(level, outputMeterDb.load(std::memory_order_relaxed) - 1.5f));
}

bool RoomProcessor::roomHasDiedAway() const noexcept
{
    // The input history, every line and diffuser, and the filters fed by them hold nothing above the
    // threshold once quiet has lasted as long as each of them remembers.
    const int64_t longestLine = std::max(tail.fdnMask, tail.diffuserMask) + 1;
    return inputQuietFor > input.inputMask && roomQuietFor >= longestLine && tail.tailFadeState == 0 &&
           std::max({ tail.statePeak(), early.statePeak(), crush.statePeak() }) < kQuiet;
}

void RoomProcessor::renderIdle(float* left, float* right, int n)
{
    // The quiet input still goes into the history, and the tail's modulation keeps time.
    forEachMonoRun(left, right, n,
                   [&](int start, const float* mono, int len) { input.writeRun(input.inputWrite + start, mono, len); });
    input.inputWrite = (input.inputWrite + n) & input.inputMask;
    tail.skip(n);

    if (!bypassed())
    {
        const float m = value(pMix) / 100.0f;
        const float gain = std::min(1.0f, 2.0f * (1.0f - m)) * dbToGain(value(pOut));
        for (int i = 0; i < n; ++i)
            left[i] *= gain;
        if (right != nullptr)
            for (int i = 0; i < n; ++i)
                right[i] *= gain;
    }
    const float peak = std::max(peakOf(left, n), right != nullptr ? peakOf(right, n) : 0.0f);
    publishMeter(peak);
}

void RoomProcessor::renderRun(float* left, float* right, int blockStart, int n, int samplesInBlock)
{
    const int32_t writePos = input.inputWrite;
    alignas(32) float mono[kMaxRun];
    monoOf(left, right, n, mono);
    input.writeRun(writePos, mono, n);
    const float inputPeak = peakOf(mono, n);

    alignas(32) float mic1[kMaxRun], mic2[kMaxRun];
    early.render(form, 0, input, writePos, blockStart, n, samplesInBlock, bandCoef, mic1);
    if (block.numMics == 2)
        early.render(form, 1, input, writePos, blockStart, n, samplesInBlock, bandCoef, mic2);
    else
        std::copy(mic1, mic1 + n, mic2);
    tail.render(form, input, writePos, blockStart, n, samplesInBlock, sampleRate, mic1, mic2);

    const float normStep = (wetNormTarget - wetNorm) / (float)samplesInBlock;
    const auto& b = block;
    for (int i = 0; i < n; ++i)
    {
        const float norm = glideAt(wetNorm, normStep, runClock(blockStart), i);
        mic1[i] *= norm;
        mic2[i] *= norm;
    }
    colouring.processRun(mic1, mic2, n, b.lowCutOn, b.highCutOn);
    for (int i = 0; i < n; ++i)
        applyWidth(mic1[i], mic2[i], b.widthFactor);
    if (b.crushAmount > 0.0f)
        crush.process(mic1, mic2, n, b.crushAmount, b.crushTimes);
    else
        crush.crushPowIn = crush.crushPowOut = crush.crushPowMix = 0.0f;

    // Watching for the room to die away costs a look at what was just written, and only while it is quiet.
    inputQuietFor = inputPeak < kQuiet ? inputQuietFor + n : 0;
    if (inputQuietFor > 0)
    {
        const float roomPeak = std::max({ tail.recentlyWrittenPeak(n), peakOf(mic1, n), peakOf(mic2, n) });
        roomQuietFor = roomPeak < kQuiet ? roomQuietFor + n : 0;
    }
    else
        roomQuietFor = 0;

    if (!b.bypassed)
        for (int i = 0; i < n; ++i)
        {
            left[i] = (left[i] * b.dryGain + mic1[i] * b.wetGain) * b.outGain;
            if (right != nullptr)
                right[i] = (right[i] * b.dryGain + mic2[i] * b.wetGain) * b.outGain;
        }
    input.inputWrite = (writePos + n) & input.inputMask;
}

RoomProcessor::Levels RoomProcessor::levels() const noexcept
{
    return {
        early.earlyTime, { early.energy[0], early.energy[1] }, tail.reverbEnergy, tail.lateSendTarget, wetNormTarget
    };
}
