/*
 * Drives a RoomProcessor without a host for the tests: sets its parameters by plain value, renders
 * audio through it, logs what parameter listeners hear, and measures or pictures results. A Rig
 * prepares its processor on construction, so setting and rendering can follow at once, and the
 * processor's state carries over from one render to the next. A GestureLog must be destroyed
 * before the processor it listens to. The free helpers supply signals, levels, pixel checks, saved
 * state and a temporary HOME.
 */
#include "Fixture.h"
#include "shared/presets/Presets.h"

#include <cmath>
#include <complex>
#include <cstdlib>
#include <random>

Rig::Rig(double fs, int block) : proc(std::make_unique<RoomProcessor>()), sampleRate(fs), blockSize(block)
{
    // Comes first because prepareToPlay does not itself store the channel counts, rate and block
    // size that the processor's getters report.
    proc->setPlayConfigDetails(2, 2, fs, block);
    proc->prepareToPlay(fs, block);
}

juce::RangedAudioParameter& Rig::param(const char* id)
{
    auto* p = proc->tree.getParameter(id);
    // A mistyped ID fails the test with its name instead of dereferencing null.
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
    // The text must match an item exactly. Its index is the plain value: the third of five items
    // is 2, which set() normalises to 0.5.
    const int index = choice->choices.indexOf(text);
    if (index < 0)
        throw std::runtime_error(std::string("no choice ") + text);
    set(id, (float)index);
}

float Rig::get(const char* id) { return proc->tree.getRawParameterValue(id)->load(); }

void Rig::render(juce::AudioBuffer<float>& buffer, int block)
{
    // Zero or less means the block size the processor was prepared with.
    if (block <= 0)
        block = blockSize;
    juce::MidiBuffer midi;
    for (int start = 0; start < buffer.getNumSamples(); start += block)
    {
        const int n = std::min(block, buffer.getNumSamples() - start);
        // The view shares the buffer's samples, so processing happens in place. The last block may
        // be short: 1000 samples in blocks of 512 give 512 and 488.
        juce::AudioBuffer<float> view(buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, n);
        proc->processBlock(view, midi);
    }
}

// Nothing is reset first, so the tail of an earlier render on the same Rig would be part of the
// response.
juce::AudioBuffer<float> Rig::impulseResponse(double seconds)
{
    juce::AudioBuffer<float> ir(2, (int)(seconds * sampleRate));
    ir.clear();
    ir.setSample(0, 0, 1.0f);
    ir.setSample(1, 0, 1.0f);
    render(ir);
    return ir;
}

GestureLog::GestureLog(RoomProcessor& p) : proc(p)
{
    for (auto* param : proc.getParameters())
        param->addListener(this);
}

GestureLog::~GestureLog()
{
    for (auto* param : proc.getParameters())
        param->removeListener(this);
}

namespace
{
// Falls back to the index as text for a parameter without an ID.
std::string idOf(RoomProcessor& proc, int index)
{
    const auto* p = dynamic_cast<juce::AudioProcessorParameterWithID*>(proc.getParameters()[index]);
    return p != nullptr ? p->paramID.toStdString() : std::to_string(index);
}
} // namespace

void GestureLog::parameterValueChanged(int index, float)
{
    changed.push_back(index);
    events.push_back(idOf(proc, index));
}

// The shared event list keeps the order across both callbacks: a gesture that sets x once reads
// "[x", "x", "]x".
void GestureLog::parameterGestureChanged(int index, bool starting)
{
    (starting ? begins : ends).push_back(index);
    events.push_back((starting ? "[" : "]") + idOf(proc, index));
}

// A single click without a drag: the mouse-down position and time equal the event's own.
juce::MouseEvent mouseAt(juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(source, at, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, at, now, 1, false);
}

// White noise through a sum of one-pole filters with staggered time constants, which falls by
// about 3 dB per octave. The same seed repeats the same signal on a given standard library.
std::vector<float> pinkNoise(int samples, unsigned seed, float rmsDb)
{
    std::mt19937 random(seed);
    std::normal_distribution<float> white;
    std::vector<float> pink((size_t)samples);
    float b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0;
    for (auto& v : pink)
    {
        const float w = white(random);
        b0 = 0.99886f * b0 + w * 0.0555179f;
        b1 = 0.99332f * b1 + w * 0.0750759f;
        b2 = 0.96900f * b2 + w * 0.1538520f;
        b3 = 0.86650f * b3 + w * 0.3104856f;
        b4 = 0.55000f * b4 - w * 0.5329522f;
        b5 = -0.7616f * b5 - w * 0.0168980f;
        v = b0 + b1 + b2 + b3 + b4 + b5 + b6 + w * 0.5362f;
        // Updated after the sum, so b6 adds the previous sample's noise, not this one's.
        b6 = w * 0.115926f;
    }
    // Scales by the measured level, so the result has the requested RMS whatever the filters'
    // gain: -20 dB asks for 0.1.
    const float scale = std::pow(10.0f, rmsDb / 20.0f) / measure::rms(pink.data(), samples);
    for (auto& v : pink)
        v *= scale;
    return pink;
}

namespace measure
{
float rms(const float* x, int n)
{
    // Summed in double, so small squares are not lost in a long signal's total.
    double s = 0;
    for (int i = 0; i < n; ++i)
        s += (double)x[i] * x[i];
    return n > 0 ? (float)std::sqrt(s / n) : 0.0f;
}

double biquadDb(const float c[6], double f, double fs)
{
    // This is z to the power -1, so c holds the numerator's three coefficients, then the
    // denominator's, in rising delay. c[3] need not be 1. At 0 Hz the gain is the ratio of the two
    // sums.
    const auto z = std::polar(1.0, -2 * M_PI * f / fs);
    const auto num = (double)c[0] + (double)c[1] * z + (double)c[2] * z * z;
    const auto den = (double)c[3] + (double)c[4] * z + (double)c[5] * z * z;
    return 20 * std::log10(std::abs(num / den));
}
} // namespace measure

ThrowAwayHome::ThrowAwayHome() : folder(juce::File::createTempFile("home"))
{
    const char* old = std::getenv("HOME");
    previous = old != nullptr ? old : "";
    // createTempFile only picks an unused name; the folder is made here. HOME then changes for the
    // whole process, not just this test's thread.
    folder.createDirectory();
    setenv("HOME", folder.getFullPathName().toRawUTF8(), 1);
}

ThrowAwayHome::~ThrowAwayHome()
{
    // HOME goes back before the folder is deleted, so it never names a folder already gone.
    setenv("HOME", previous.toRawUTF8(), 1);
    folder.deleteRecursively();
}

juce::File testOutputDir()
{
    const auto env = juce::SystemStats::getEnvironmentVariable("QX_TEST_OUT", {});
    auto dir = env.isNotEmpty() ? juce::File(env)
                                : juce::File::getCurrentWorkingDirectory().getChildFile("test-output");
    dir.createDirectory();
    return dir;
}

juce::Image snapshot(juce::Component& c, float scale)
{
    // The image is scale times the component's size, so pixel coordinates must be scaled as well.
    return c.createComponentSnapshot(c.getLocalBounds(), true, scale);
}

void savePicture(const juce::Image& image, const char* name)
{
    juce::FileOutputStream out(testOutputDir().getChildFile(name));
    // JUCE opens an existing file for appending; without the rewind and truncation a new picture
    // would land behind the old one.
    out.setPosition(0);
    out.truncate();
    juce::PNGImageFormat().writeImageToStream(image, out);
}

// Compares each channel separately, limits included, and ignores alpha.
bool nearColour(juce::Colour a, uint32_t expected, int tolerance)
{
    const juce::Colour e(expected);
    return std::abs(a.getRed() - e.getRed()) <= tolerance && std::abs(a.getGreen() - e.getGreen()) <= tolerance &&
           std::abs(a.getBlue() - e.getBlue()) <= tolerance;
}

::testing::AssertionResult pixelIs(const juce::Image& image, int x, int y, uint32_t expected, int tolerance)
{
    const auto c = image.getPixelAt(x, y);
    if (nearColour(c, expected, tolerance))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << c.toDisplayString(true)
                                         << ", expected " << juce::Colour(expected).toDisplayString(true);
}

void setPlain(RoomProcessor& proc, const char* id, float plainValue)
{
    auto* p = proc.tree.getParameter(id);
    p->setValueNotifyingHost(p->convertTo0to1(plainValue));
}

float plainValue(RoomProcessor& proc, const char* id) { return proc.tree.getRawParameterValue(id)->load(); }

// Lays text out as JUCE's copyXmlToBinary does, with a length that excludes the closing zero, so
// tests can also wrap text that is not valid XML.
juce::MemoryBlock wrapState(const std::string& xmlText)
{
    juce::MemoryBlock b;
    juce::MemoryOutputStream out(b, false);
    out.writeInt(0x21324356);
    out.writeInt((int)xmlText.size());
    out.write(xmlText.data(), xmlText.size());
    out.writeByte(0);
    return b;
}

RoomProcessor::Geo geometryAt(Settings settings)
{
    // A fresh processor for each call: settings not given stay at their defaults, and
    // prepareToPlay is not called.
    RoomProcessor proc;
    for (const auto& [id, v] : settings)
        setPlain(proc, id, v);
    return proc.geo();
}

int factoryPresetIndex(const char* name)
{
    const auto& bank = qx::presetsFor("QX Room");
    for (size_t i = 0; i < bank.size(); ++i)
        if (juce::String(bank[i].name) == name)
            return (int)i + 1;
    return -100;
}
