#include "Fixture.h"

#include <cmath>
#include <complex>

Rig::Rig(double fs, int block) : proc(std::make_unique<RoomProcessor>()), sampleRate(fs), blockSize(block)
{
    proc->setPlayConfigDetails(2, 2, fs, block);
    proc->prepareToPlay(fs, block);
}

juce::RangedAudioParameter& Rig::param(const char* id)
{
    auto* p = proc->tree.getParameter(id);
    if (p == nullptr)
        throw std::runtime_error(std::string("no parameter ") + id);
    return *p;
}

void Rig::set(const char* id, float plainValue)
{
    auto& p = param(id);
    p.setValueNotifyingHost(p.convertTo0to1(plainValue));
}

void Rig::setChoice(const char* id, const char* text)
{
    auto* choice = dynamic_cast<juce::AudioParameterChoice*>(&param(id));
    const int index = choice->choices.indexOf(text);
    if (index < 0)
        throw std::runtime_error(std::string("no choice ") + text);
    set(id, (float)index);
}

float Rig::get(const char* id) { return proc->tree.getRawParameterValue(id)->load(); }

void Rig::render(juce::AudioBuffer<float>& buffer, int block)
{
    if (block <= 0)
        block = blockSize;
    juce::MidiBuffer midi;
    for (int start = 0; start < buffer.getNumSamples(); start += block)
    {
        const int n = std::min(block, buffer.getNumSamples() - start);
        juce::AudioBuffer<float> view(buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, n);
        proc->processBlock(view, midi);
    }
}

juce::AudioBuffer<float> Rig::impulseResponse(double seconds)
{
    juce::AudioBuffer<float> ir(2, (int)(seconds * sampleRate));
    ir.clear();
    ir.setSample(0, 0, 1.0f);
    ir.setSample(1, 0, 1.0f);
    render(ir);
    return ir;
}

namespace measure
{
float rms(const float* x, int n)
{
    double s = 0;
    for (int i = 0; i < n; ++i)
        s += (double)x[i] * x[i];
    return n > 0 ? (float)std::sqrt(s / n) : 0.0f;
}

double biquadDb(const float c[6], double f, double fs)
{
    const auto z = std::polar(1.0, -2 * M_PI * f / fs);
    const auto num = (double)c[0] + (double)c[1] * z + (double)c[2] * z * z;
    const auto den = (double)c[3] + (double)c[4] * z + (double)c[5] * z * z;
    return 20 * std::log10(std::abs(num / den));
}
} // namespace measure

juce::File testOutputDir()
{
    const auto env = juce::SystemStats::getEnvironmentVariable("QX_TEST_OUT", {});
    auto dir = env.isNotEmpty() ? juce::File(env) : juce::File::getCurrentWorkingDirectory().getChildFile("test-output");
    dir.createDirectory();
    return dir;
}
