#pragma once
#include "shared/editor/ButtonsAndSelectors.h"
#include "shared/editor/Knob.h"
#include "shared/editor/MeterElement.h"
#include "shared/editor/ValueField.h"
#include "shared/look/Look.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstring>

#include <functional>
#include <memory>
#include <vector>

namespace qx
{
// The family's parameter panel, built from a list of short layout strings: labelled knobs, faders,
// selectors and buttons in a grid, section headers, a global bypass, a level meter and a header line.
class Editor : public juce::AudioProcessorEditor, public juce::Timer, private juce::Label::Listener
{
public:
    // One cell of the grid. Attachments refer to the widgets above them, so they are declared
    // later and destroyed first; keep that order when adding one.
    struct Control
    {
        // Pixel offsets within the grid, not cell numbers: the third column has gridX 208.
        int32_t gridX = 0, gridY = 0, cellHeight = 122;
        juce::String paramID;
        bool dimmed = false, grouped = false;
        // Not owned. It must be set whenever hasLinkButton is true, because setHelp then uses it
        // without a null test.
        juce::RangedAudioParameter* linkParam = nullptr;
        juce::Label label;
        std::unique_ptr<juce::Slider> knob;
        std::unique_ptr<juce::ComboBox> combo;
        std::unique_ptr<juce::TextButton> button;
        std::unique_ptr<juce::ParameterAttachment> buttonAttachment;
        bool hasLinkButton = false;
        std::unique_ptr<juce::SliderParameterAttachment> knobAttachment;
        std::unique_ptr<juce::ComboBoxParameterAttachment> comboAttachment;
    };

    struct Section
    {
        juce::String title;
        // Vertical offset of the header in the grid, in the same pixels as gridY.
        int32_t top;
    };

    struct EnableWhen
    {
        juce::String paramID;
        std::function<bool()> enabled;
        // Starts at -1, which equals neither false nor true, so no result has been recorded yet.
        int32_t state = -1;
    };

    struct KnobLevel
    {
        juce::String paramID;
        std::function<float()> level;
        float shown = 0;
    };

    struct KnobThreshold
    {
        juce::String paramID;
        std::function<float()> value;
        float shown = 0;
    };

    struct KnobMeter
    {
        juce::String paramID;
        std::function<float()> value;
        float maximum = 1, shown = 0;
    };

    struct ButtonStatus
    {
        juce::String paramID;
        std::function<juce::String()> status;
        bool lastAlert = false, lastPhase = false, saved = false;
        juce::Colour savedFill, savedText;
    };

    // A further meter described by callbacks. One that is left unset is an empty std::function,
    // and calling it throws, so test each optional callback before use.
    struct Meter
    {
        juce::String caption;
        std::function<float()> value;
        float minimum = 0, maximum = 1;
        std::function<juce::String()> text;
        std::function<float()> handle;
        std::function<void(float)> setValue;
        std::function<void(bool)> gesture;
        bool bipolar = false;
        std::function<juce::Range<float>()> band;
        juce::String bandLabel;
        std::function<bool()> warning;
        float tickStep = 0;
        bool fromBottom = false;
        juce::Rectangle<int> bounds;
    };

    // A ring drawn around a knob, showing a smoothed value.
    struct Ring : juce::Component
    {
        std::function<float()> value;
        float maximum = 1, shown = 0;
        void paint(juce::Graphics&) override;
    };

    struct RingRef
    {
        std::unique_ptr<Ring> ring;
        Control* control;
    };

    struct MiniRef
    {
        std::unique_ptr<juce::TextButton> button;
        // Declared after the button it serves, so it is destroyed while the button still exists.
        std::unique_ptr<juce::ParameterAttachment> attachment;
        Control* control;
    };

    // Takes the parameter tree by reference and keeps it, so the tree must outlive the editor. The
    // two callbacks are moved in and stay with the editor for its lifetime.
    Editor(juce::AudioProcessor& owner, juce::AudioProcessorValueTreeState& parameters, const juce::StringArray& layout,
           const juce::String& title, const juce::String& meterCaption, std::function<float()> meterSource,
           float meterFullScale, std::function<juce::String()> meterText);
    ~Editor() override;

    void mouseMove(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;
    void paintOverChildren(juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

    void setNeonBackdrop(bool fullScene);

    // The header's latency text: "ZERO LATENCY", "LATENCY 1.3 ms", "LATENCY 20 ms".
    static juce::String latencyText(int samples, double sampleRate);

    // The first control showing a parameter, or null.
    Control* controlFor(const juce::String& paramID) const;

    // One line saying what a parameter's control does: its tooltip, and what screen readers give as help. A
    // link ID reaches its switch, the bypass ID the bypass button.
    void setHelp(const juce::String& paramID, const juce::String& text);

    // The main meter's readout: "-12.0 dB".
    juce::String meterReadout() const;

    std::function<void(juce::Graphics&, juce::Rectangle<int>)> backdrop;
    juce::Image backdropCache;
    Look look;
    juce::OwnedArray<Control> controls;
    std::vector<RingRef> rings;
    std::vector<MiniRef> minis;
    std::unique_ptr<juce::TextButton> bypassButton;
    std::unique_ptr<juce::Component> headerComponent;
    std::unique_ptr<juce::ParameterAttachment> bypassAttachment;
    bool customBody = false;
    juce::Rectangle<int> gridBounds;
    std::function<void(juce::Graphics&, juce::Rectangle<int>)> bodyPainter;
    std::function<bool(const juce::MouseEvent&, int)> bodyMouse;
    bool bodyMouseActive = false;
    juce::Image logo;
    int logoOffsetY = 0;
    int shownLatency = -1;
    juce::String title;
    juce::String meterCaption;
    std::function<float()> meterSource;
    std::function<juce::String()> meterText;
    float meterFullScale;
    float meterValue = 0;
    // What the meter showed when last repainted: an unchanged meter is not repainted.
    struct MeterFrame
    {
        float value = -1, marker = 0;
        juce::String text;
        bool operator==(const MeterFrame& o) const
        {
            return std::memcmp(&value, &o.value, sizeof value) == 0 &&
                   std::memcmp(&marker, &o.marker, sizeof marker) == 0 && text == o.text;
        }
    } meterShown;
    // The main meter with its readout and caption: what the timer repaints when the meter moves.
    juce::Rectangle<int> meterArea() const
    {
        return { meterBounds.getX() - 30, meterBounds.getY() - 22, std::max(0, meterBounds.getWidth() + 60),
                 std::max(0, meterBounds.getHeight() + 44) };
    }
    // The areas the last timer tick repainted, in the panel's coordinates.
    juce::RectangleList<int> timerRepaints;
    juce::Rectangle<int> meterBounds;
    bool meterHidden = false;
    MeterElement meterElement { [this] { return meterReadout(); } };
    std::vector<Meter> meters;
    std::vector<KnobMeter> knobMeters;
    std::vector<EnableWhen> enableWhen;
    std::vector<std::pair<juce::String, std::function<juce::String()>>> labelTexts;
    std::vector<KnobLevel> knobLevels;
    std::vector<KnobThreshold> knobThresholds;
    std::vector<ButtonStatus> buttonStatus;
    std::function<float()> meterBipolarRange;
    bool meterFromBottom = false;
    std::vector<std::pair<juce::String, int>> comboWidening;
    float meterTickStep = 0;
    std::function<float()> meterMarker;
    int draggedMeter = -1;
    // The field a knob without a text box is typed into, over its switch, while it is open.
    ValueField linkField;
    int columns = 4;
    std::vector<Section> sections;
    std::vector<std::pair<int, int>> groups;
    bool groupOpen = false;

private:
    juce::AudioProcessorValueTreeState& tree;
    // setHelp compares against this ID to reach the bypass button, which is not among the
    // controls.
    juce::String bypassID;

    void addParameterItem(juce::String item, int column, int rowY, int& rowHeight);
    void makeControl(Control& c, const juce::String& prefix, const juce::String& linkID);
    void makeKnob(Control& c, juce::RangedAudioParameter& p, bool tall);
    void makeChoiceButton(Control& c, juce::AudioParameterChoice& p, bool litOnFirst);
    void makeLinkButton(Control& c, juce::RangedAudioParameter& link);
    void updateLinkedSwitch(Control& c);
    void openLinkField(Control& c);
    void labelTextChanged(juce::Label*) override {}
    void editorHidden(juce::Label*, juce::TextEditor&) override;
    Knob* linkFieldKnob = nullptr;
    void makeBypassButton(const juce::String& paramID);
    void makeResetButton(Control& c, const juce::String& text, const juce::StringArray& ids);
    void orderForKeyboard();
    // A control's knob, selector and button, those it has.
    static std::vector<juce::Component*> partsOf(const Control& c);
    void applyEnable(const EnableWhen& rule, bool enabled);

    void paintHeader(juce::Graphics&, int L, int h);
    void paintGroups(juce::Graphics&);
    void paintMainMeter(juce::Graphics&);
    void paintMeter(juce::Graphics&, const Meter&);
    void tickButtonStatus(ButtonStatus&);
    void dragMeter(const juce::MouseEvent&);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Editor)
};
} // namespace qx
