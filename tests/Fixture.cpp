#include "Fixture.h"

#include <cmath>
#include <complex>
#include <numeric>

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
float peak(const float* x, int n)
{
    float p = 0;
    for (int i = 0; i < n; ++i)
        p = std::max(p, std::abs(x[i]));
    return p;
}

float rms(const float* x, int n)
{
    double s = 0;
    for (int i = 0; i < n; ++i)
        s += (double)x[i] * x[i];
    return n > 0 ? (float)std::sqrt(s / n) : 0.0f;
}

float db(float linear) { return 20.0f * std::log10(std::max(linear, 1e-12f)); }

float toneAmplitude(const float* x, int n, double f, double fs)
{
    std::complex<double> acc = 0;
    for (int i = 0; i < n; ++i)
        acc += (double)x[i] * std::polar(1.0, -2.0 * M_PI * f * i / fs);
    return (float)(2.0 * std::abs(acc) / n);
}

namespace
{
// Direct-form biquad run over a signal in double precision.
void runBiquad(std::vector<double>& x, const double c[5])
{
    double z1 = 0, z2 = 0;
    for (auto& v : x)
    {
        const double y = c[0] * v + z1;
        z1 = c[1] * v - c[3] * y + z2;
        z2 = c[2] * v - c[4] * y;
        v = y;
    }
}

} // namespace

std::vector<float> octaveBand(const float* x, int n, double centre, double fs)
{
    // Fourth-order Butterworth high-pass at the lower band edge, then low-pass at the upper one.
    std::vector<double> v(x, x + n);
    const double lowEdge = centre / std::sqrt(2.0), highEdge = centre * std::sqrt(2.0);
    for (double q : { 0.5411961, 1.3065630 })
    {
        const double K = std::tan(M_PI * lowEdge / fs), k = 1 / (1 + K / q + K * K);
        const double hp[5] = { k, -2 * k, k, 2 * (K * K - 1) * k, (1 - K / q + K * K) * k };
        runBiquad(v, hp);
        const double L = std::tan(M_PI * std::min(highEdge, 0.45 * fs) / fs), m = 1 / (1 + L / q + L * L);
        const double lp[5] = { L * L * m, 2 * L * L * m, L * L * m, 2 * (L * L - 1) * m, (1 - L / q + L * L) * m };
        runBiquad(v, lp);
    }
    return std::vector<float>(v.begin(), v.end());
}

double t20(const std::vector<float>& x, double fs)
{
    std::vector<double> energy(x.size());
    double acc = 0;
    for (size_t i = x.size(); i-- > 0;)
    {
        acc += (double)x[i] * x[i];
        energy[i] = acc;
    }
    if (acc <= 0)
        return 0;
    // Least-squares line through the Schroeder curve between -5 and -25 dB.
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    int count = 0;
    for (size_t i = 0; i < energy.size(); ++i)
    {
        const double level = 10 * std::log10(energy[i] / acc);
        if (level > -5)
            continue;
        if (level < -25)
            break;
        const double t = i / fs;
        sx += t;
        sy += level;
        sxx += t * t;
        sxy += t * level;
        ++count;
    }
    if (count < 4)
        return 0;
    const double slope = (count * sxy - sx * sy) / (count * sxx - sx * sx);
    return slope < 0 ? -60.0 / slope : 0;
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
