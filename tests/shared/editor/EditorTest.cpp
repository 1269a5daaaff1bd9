/*
 * Builds editor panels from short layout strings and checks their geometry, texts, colours,
 * dimming, metering and gestures. Some tests run on the small Kinds processor, which has no audio
 * code, and others on the real RoomProcessor through makeRoomPanel. The tests stand in for the
 * user and the timer by calling onClick, mouseDown, mouseDrag and timerCallback directly, then
 * read the parameters and the panel's public state. A panel works on its processor's parameter
 * tree, so each test declares the processor first and it is destroyed last. Status, dimming and
 * meter changes show up only after a timerCallback, which is why a tick follows each such change.
 */
#include "shared/editor/Editor.h"
#include "Fixture.h"
#include "room/RoomPanel.h"
#include "shared/look/Typeface.h"

#include <gtest/gtest.h>

namespace
{
// A processor with the parameter kinds the Room does not have: a three-choice with "Off", a switch whose
// second choice is "Off", a four-choice.
struct Kinds : juce::AudioProcessor
{
    // The layout function is static, so it can run here in the initialiser list before the tree
    // exists. The tree then registers the parameters with this processor.
    Kinds() : tree(*this, nullptr, "Kinds", layout()) {}
    static juce::AudioProcessorValueTreeState::ParameterLayout layout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout l;
        // The defaults matter to the tests: gain 0 is what the reset button must return to, freq
        // 200 must survive a waking click, and every choice starts at index 0.
        l.add(std::make_unique<juce::AudioParameterFloat>(juce::ParameterID { "gain", 1 }, "Gain",
                                                          juce::NormalisableRange<float>(-24, 24, 0.1f), 0.0f),
              std::make_unique<juce::AudioParameterFloat>(juce::ParameterID { "freq", 1 }, "Freq",
                                                          juce::NormalisableRange<float>(20, 2000, 1), 200.0f),
              std::make_unique<juce::AudioParameterChoice>(juce::ParameterID { "mode", 1 }, "Mode",
                                                           juce::StringArray { "Off", "Soft", "Hard" }, 0),
              std::make_unique<juce::AudioParameterChoice>(juce::ParameterID { "curve", 1 }, "Curve",
                                                           juce::StringArray { "Lin", "Log", "Exp" }, 0),
              std::make_unique<juce::AudioParameterChoice>(juce::ParameterID { "band", 1 }, "Band",
                                                           juce::StringArray { "On", "Off" }, 0),
              std::make_unique<juce::AudioParameterChoice>(juce::ParameterID { "flip", 1 }, "Flip",
                                                           juce::StringArray { "Normal", "Inverted" }, 0),
              std::make_unique<juce::AudioParameterChoice>(juce::ParameterID { "four", 1 }, "Four",
                                                           juce::StringArray { "A", "B", "C", "D" }, 0));
        return l;
    }
    const juce::String getName() const override { return "Kinds"; }
    void prepareToPlay(double, int) override {}
    void releaseResources() override {}
    void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    // No editor comes from the processor itself; panelOf builds the panel beside it.
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}
    void getStateInformation(juce::MemoryBlock&) override {}
    void setStateInformation(const void*, int) override {}
    juce::AudioProcessorValueTreeState tree;
};

// Makes a panel on the tree of k with the given layout strings and a meter source fixed at 0. The
// panel refers to k, so k has to outlive it.
std::unique_ptr<qx::Editor> panelOf(Kinds& k, juce::StringArray layout)
{
    return std::make_unique<qx::Editor>(
        k, k.tree, layout, "Kinds", "Out", [] { return 0.0f; }, 60.0f, nullptr);
}

// The plain value, not the 0 to 1 one: a choice gives its index, so "mode" on "Hard" reads 2. The
// id must exist in the tree, because the pointer is used unchecked.
float plain(juce::AudioProcessorValueTreeState& t, const char* id) { return t.getRawParameterValue(id)->load(); }

// Records complete gestures on one parameter.
struct Gestures : juce::AudioProcessorParameter::Listener
{
    // Listens from construction to destruction, so it must be made after any setup change that
    // should stay out of the log, and the parameter must outlive it.
    explicit Gestures(juce::AudioProcessorParameter& p) : param(p) { param.addListener(this); }
    ~Gestures() override { param.removeListener(this); }
    // One letter per notification keeps the order visible: a begin, one change and an end read
    // "[v]", while a change sent outside a gesture would read a bare "v".
    void parameterValueChanged(int, float) override { log += "v"; }
    void parameterGestureChanged(int, bool starting) override { log += starting ? "[" : "]"; }
    juce::AudioProcessorParameter& param;
    std::string log;
};

// True only if both the component and its children take clicks. A knob that has been switched off
// or dimmed must fail this, so that a click on it reaches the panel behind.
bool intercepts(const juce::Component& c)
{
    bool self = false, children = false;
    c.getInterceptsMouseClicks(self, children);
    return self && children;
}

} // namespace

// Checks how layout strings become columns, cells and panel size. A cell is 104 px wide and a
// plain row 126 px high; a header takes 30 px and a later one stands 10 px below the row before
// it. Width is 260 + 104 per column, so six columns give 884. Height is the grid plus 56, at least
// 220: two plain rows give 252 + 56 = 308.
TEST(Editor, GridArithmetic)
{
    struct Case
    {
        const char* what;
        juce::StringArray layout;
        // Columns follow the number of items in the whole layout, at least 1 and at most 6, not
        // the longest row. In the "#B" case with a partial row, four items give 4 columns though
        // no row holds more than three.
        int columns, width, height;
        // Holds only cells that get a control. "_" takes up a column without one, so "freq" after
        // it sits at 208, and the "!" bypass item does not appear here at all.
        std::vector<std::pair<int, int>> cells; // gridX, gridY of each control
        std::vector<int> sectionTops;
    };
    // With a header after one row the top is 126 + 10 = 136 and its controls start at 136 + 30 =
    // 166, whether the row before was full or not. A full row must not be closed a second time,
    // which would add an empty row. The tall case gives 210 + 56 = 266, and the whole row grows,
    // not just its "|" cell.
    const Case cases[] = {
        { "empty", {}, 1, 364, 220, {}, {} },
        { "one item", { "gain" }, 1, 364, 220, { { 0, 0 } }, {} },
        { "headers and bypass do not count",
          { "!flip", "#A", "gain", "freq" },
          2,
          468,
          220,
          { { 0, 30 }, { 104, 30 } },
          { 0 } },
        { "seven items cap at six",
          { "gain", "freq", "gain", "freq", "gain", "freq", "gain" },
          6,
          884,
          308,
          { { 0, 0 }, { 104, 0 }, { 208, 0 }, { 312, 0 }, { 416, 0 }, { 520, 0 }, { 0, 126 } },
          {} },
        { "header after a partial row closes it",
          { "gain", "freq", "gain", "#B", "freq" },
          4,
          676,
          348,
          { { 0, 0 }, { 104, 0 }, { 208, 0 }, { 0, 166 } },
          { 136 } },
        { "header after a full row adds only the gap",
          { "gain", "freq", "gain", "freq", "gain", "freq", "#B", "gain" },
          6,
          884,
          348,
          { { 0, 0 }, { 104, 0 }, { 208, 0 }, { 312, 0 }, { 416, 0 }, { 520, 0 }, { 0, 166 } },
          { 136 } },
        { "an empty cell wraps like any cell", { "gain", "_", "freq" }, 3, 572, 220, { { 0, 0 }, { 208, 0 } }, {} },
        { "a tall cell makes a tall row",
          { "|gain", "freq", "gain" },
          3,
          572,
          266,
          { { 0, 0 }, { 104, 0 }, { 208, 0 } },
          {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Kinds k;
        auto p = panelOf(k, c.layout);
        EXPECT_EQ(p->columns, c.columns);
        EXPECT_EQ(p->getWidth(), c.width);
        EXPECT_EQ(p->getHeight(), c.height);
        // Stops here on a wrong count, since the loop below indexes the controls by the expected
        // cells.
        ASSERT_EQ(p->controls.size(), (int)c.cells.size());
        for (size_t i = 0; i < c.cells.size(); ++i)
        {
            EXPECT_EQ(p->controls[(int)i]->gridX, c.cells[i].first) << i;
            EXPECT_EQ(p->controls[(int)i]->gridY, c.cells[i].second) << i;
        }
        ASSERT_EQ(p->sections.size(), c.sectionTops.size());
        for (size_t i = 0; i < c.sectionTops.size(); ++i)
            EXPECT_EQ(p->sections[i].top, c.sectionTops[i]);
    }
}

// "[" before an id opens a group and "]" after one closes it; the group is kept as the indices of
// its first and last control. A "*" item is a button with a text and a list of parameters to
// reset. It takes an index and a cell like any control, so the range 0 to 3 spans it although it
// is not itself marked as grouped.
TEST(Editor, BracketedGroups)
{
    Kinds k;
    auto p = panelOf(k, { "[gain", "*Reset:gain,freq", "freq", "gain]", "freq" });
    ASSERT_EQ(p->groups.size(), 1u);
    EXPECT_EQ(p->groups[0], std::make_pair(0, 3));
    EXPECT_TRUE(p->controls[0]->grouped);
    EXPECT_FALSE(p->controls[1]->grouped); // the reset button inside the range
    EXPECT_TRUE(p->controls[2]->grouped);
    EXPECT_TRUE(p->controls[3]->grouped);
    EXPECT_FALSE(p->controls[4]->grouped);
    EXPECT_EQ(p->getHeight(), 220); // 126 + 7 + 56, raised to the minimum

    // The reset button returns its parameters to their defaults as complete gestures.
    auto* gain = k.tree.getParameter("gain");
    // Gain is moved off its default first, otherwise the reset would have nothing to change. The
    // log is attached afterwards and so holds the reset alone.
    gain->setValueNotifyingHost(gain->convertTo0to1(12));
    Gestures log(*gain);
    p->controls[1]->button->onClick();
    EXPECT_FLOAT_EQ(plain(k.tree, "gain"), 0.0f);
    EXPECT_EQ(log.log, "[v]");
}

// Pins the real panel to exact pixels. Each section is a 30 px header, a 126 px row and a 10 px
// gap, hence tops at 0, 166 and 332. The last one needs no gap, so the grid is 332 + 30 + 126 =
// 488 high and the panel 488 + 56 = 544.
TEST(Editor, RoomPanelLayout)
{
    RoomProcessor proc;
    auto p = makeRoomPanel(proc);
    EXPECT_EQ(p->getWidth(), 884);
    EXPECT_EQ(p->getHeight(), 544);
    ASSERT_EQ(p->sections.size(), 3u);
    EXPECT_EQ(p->sections[0].top, 0);
    EXPECT_EQ(p->sections[1].top, 166);
    EXPECT_EQ(p->sections[2].top, 332);
    EXPECT_EQ(p->bypassButton->getBounds(), juce::Rectangle<int>(708, 11, 98, 24));
    EXPECT_EQ(p->meterBounds, juce::Rectangle<int>(838, 66, 22, 452));
    EXPECT_EQ(p->gridBounds, juce::Rectangle<int>(190, 48, 624, 488));

    // Tells the geometry checks below which parts a control must have. LinkedKnob is a knob with a
    // switch for a second parameter under it.
    enum Kind
    {
        Knob,
        Selector,
        Button,
        LinkedKnob
    };
    struct Cell
    {
        const char* id;
        Kind kind;
        int column, row;
    };
    // Listed in the panel's own order, because the loop matches by index. The empty cell is the
    // sixth column of the first row, so "mics" follows "align" directly.
    const Cell cells[] = {
        { "room", Selector, 0, 30 },       { "surface", Selector, 1, 30 }, { "size", Knob, 2, 30 },
        { "source", Selector, 3, 30 },     { "align", Button, 4, 30 },     { "mics", Selector, 0, 196 },
        { "mictype", Selector, 1, 196 },   { "pattern", Button, 2, 196 },  { "height", Knob, 3, 196 },
        { "mix", Knob, 4, 196 },           { "out", Knob, 5, 196 },        { "early", Knob, 0, 362 },
        { "late", Knob, 1, 362 },          { "crush", Knob, 2, 362 },      { "lowcut", LinkedKnob, 3, 362 },
        { "highcut", LinkedKnob, 4, 362 }, { "width", Knob, 5, 362 },
    };
    ASSERT_EQ(p->controls.size(), 17); // 18 cells, one of them empty
    for (int i = 0; i < 17; ++i)
    {
        const auto& cell = cells[i];
        const auto* c = p->controls[i];
        SCOPED_TRACE(cell.id);
        EXPECT_EQ(c->paramID, juce::String(cell.id));
        EXPECT_EQ(c->gridX, cell.column * 104);
        EXPECT_EQ(c->gridY, cell.row);
        // The grid starts at (190, 48) and the top 18 px of a cell are the label strip, so m is
        // the top of the 104 px square below it. For "align" in column 4, row 30: x = 190 + 416 =
        // 606 and m = 48 + 30 + 18 = 96, which puts its button at (612, 134).
        const int x = 190 + c->gridX, m = 48 + c->gridY + 18;
        switch (cell.kind)
        {
        case Knob:
            ASSERT_NE(c->knob, nullptr);
            EXPECT_EQ(c->knob->getBounds(), juce::Rectangle<int>(x, m, 104, 104));
            EXPECT_EQ(c->label.getBounds(), juce::Rectangle<int>(x, m - 18, 104, 18));
            break;
        // Selectors and buttons are centred where a knob would have its middle, 52 px below m: 39
        // + 26 / 2 here and 38 + 28 / 2 for a button. Their label moves down to sit close above
        // them.
        case Selector:
            ASSERT_NE(c->combo, nullptr);
            EXPECT_EQ(c->combo->getBounds(), juce::Rectangle<int>(x + 6, m + 39, 92, 26));
            EXPECT_EQ(c->label.getBounds(), juce::Rectangle<int>(x, m + 16, 104, 18));
            break;
        case Button:
            ASSERT_NE(c->button, nullptr);
            EXPECT_EQ(c->knob, nullptr);
            EXPECT_EQ(c->button->getBounds(), juce::Rectangle<int>(x + 6, m + 38, 92, 28));
            EXPECT_EQ(c->label.getBounds(), juce::Rectangle<int>(x, m + 16, 104, 18));
            break;
        // The switch takes the lowest 20 px of the square and leaves the knob 84. The knob has no
        // text box because the switch shows its value.
        case LinkedKnob:
            ASSERT_TRUE(c->hasLinkButton);
            EXPECT_EQ(c->knob->getBounds(), juce::Rectangle<int>(x, m, 104, 84));
            EXPECT_EQ(c->button->getBounds(), juce::Rectangle<int>(x + 14, m + 84, 76, 20));
            EXPECT_EQ(c->knob->getTextBoxPosition(), juce::Slider::NoTextBox);
            break;
        }
    }
    EXPECT_EQ(p->controlFor("align")->button->getButtonText(), "Natural");
    EXPECT_EQ(p->controlFor("lowcut")->button->getButtonText(), "30");
}

// Samples become milliseconds: 64 / 48000 is 1.33 ms, shown with one decimal, while 960 / 48000 is
// shown as a whole 20. A negative count reads as no latency.
TEST(Editor, LatencyTexts)
{
    EXPECT_EQ(qx::Editor::latencyText(0, 48000), "ZERO LATENCY");
    EXPECT_EQ(qx::Editor::latencyText(64, 48000), "LATENCY 1.3 ms");
    EXPECT_EQ(qx::Editor::latencyText(960, 48000), "LATENCY 20 ms");
    EXPECT_EQ(qx::Editor::latencyText(-5, 48000), "ZERO LATENCY");
}

// A louder level is taken over in one tick, while a quieter one leaves 80 % of the shown value at
// each tick: 60, 48, 38.4. The unit of meterValue here is dB above the floor, so 0 dB reads as 60.
TEST(Editor, MeterRisesAtOnceAndReleasesByAFifthPerTick)
{
    RoomProcessor proc;
    auto p = makeRoomPanel(proc);
    proc.outputMeterDb = 0.0f;
    p->timerCallback();
    EXPECT_FLOAT_EQ(p->meterValue, 60.0f);
    proc.outputMeterDb = -100.0f;
    p->timerCallback();
    EXPECT_FLOAT_EQ(p->meterValue, 48.0f);
    p->timerCallback();
    EXPECT_NEAR(p->meterValue, 38.4f, 1e-4f);
    // After a burst, silence reads as silence ("-inf dB") within about a second, not "-60.0 dB" for good.
    int ticks = 2;
    // Two release ticks have already run. Multiplying by 0.8 alone would still leave about 0.008
    // after 40 ticks, so reaching exactly 0 by then needs a cut-off for small remainders. The
    // limit of 200 keeps a meter that never gets there from hanging the test.
    while (p->meterValue > 0.0f && ticks < 200)
    {
        p->timerCallback();
        ++ticks;
    }
    EXPECT_EQ(p->meterValue, 0.0f);
    EXPECT_LE(ticks, 40);

    Kinds k;
    float source = -5.0f;
    // The source is captured by reference. Without a bipolar range its negative value is held at
    // 0; once meterBipolarRange is set, the same -5 comes through unclamped at the next tick.
    qx::Editor bipolar(
        k, k.tree, { "gain" }, "K", "In", [&] { return source; }, 60.0f, nullptr);
    bipolar.timerCallback();
    EXPECT_FLOAT_EQ(bipolar.meterValue, 0.0f);
    bipolar.meterBipolarRange = [] { return 12.0f; };
    bipolar.timerCallback();
    EXPECT_FLOAT_EQ(bipolar.meterValue, -5.0f);
}

// The pattern button must be dimmed and disabled while the microphone settings make it pointless,
// and come back when they no longer do.
TEST(Editor, PatternIsDimmedWhenItHasNoEffect)
{
    RoomProcessor proc;
    auto p = makeRoomPanel(proc);
    auto* pattern = p->controlFor("pattern");
    struct Step
    {
        const char* id;
        float value;
        bool enabled;
    };
    // The steps build on one another in one processor: mics 1 disables and mics 0 restores, then
    // mictype 2 disables and mictype 1 restores, and finally mics 2 leaves it enabled. Reordering
    // them changes what each one tests.
    for (const auto& s : { Step { "mics", 1, false }, Step { "mics", 0, true }, Step { "mictype", 2, false },
                           Step { "mictype", 1, true }, Step { "mics", 2, true } })
    {
        auto* param = proc.tree.getParameter(s.id);
        param->setValueNotifyingHost(param->convertTo0to1(s.value));
        p->timerCallback();
        EXPECT_EQ(pattern->button->isEnabled(), s.enabled) << s.id << " " << s.value;
        // The library stores a component's alpha in 8 bits, so 0.30 does not come back exactly;
        // the tolerance is a little more than one such step.
        EXPECT_NEAR(pattern->button->getAlpha(), s.enabled ? 1.0f : 0.30f, 0.005f);
        EXPECT_NEAR(pattern->label.getAlpha(), s.enabled ? 1.0f : 0.45f, 0.005f);
    }

    // Applied only when the result changes: an owner's change in between is left alone.
    pattern->button->setAlpha(0.7f);
    // The settings have not changed since the last tick, so this one must not write the alpha
    // again.
    p->timerCallback();
    EXPECT_NEAR(pattern->button->getAlpha(), 0.7f, 0.005f);
}

// A parameter value of 1 means the band is bypassed. The knob then fades and lets clicks through,
// so that a click on it lands on the panel, whose mouseDown switches the band back on.
TEST(Editor, ClickingABypassedCutSwitchesItOn)
{
    RoomProcessor proc;
    auto p = makeRoomPanel(proc);
    auto* lowcut = p->controlFor("lowcut");
    auto* lcbyp = proc.tree.getParameter("lcbyp");

    lowcut->button->onClick(); // the link button switches the band off
    EXPECT_FLOAT_EQ(plain(proc.tree, "lcbyp"), 1.0f);
    EXPECT_EQ(lowcut->button->getButtonText(), "BYPASS");
    EXPECT_TRUE(lowcut->button->getToggleState());
    EXPECT_NEAR(lowcut->knob->getAlpha(), 0.35f, 0.005f);
    EXPECT_FALSE(intercepts(*lowcut->knob));

    Gestures log(*lcbyp);
    // The event goes straight to the panel at the knob's centre, which is where a click would
    // arrive while the knob does not intercept. It must switch the band with one complete gesture,
    // so a host can record it.
    p->mouseDown(mouseAt(*p, lowcut->knob->getBounds().getCentre().toFloat()));
    EXPECT_FLOAT_EQ(plain(proc.tree, "lcbyp"), 0.0f);
    EXPECT_EQ(log.log, "[v]");
    EXPECT_EQ(lowcut->button->getButtonText(), "30");
    EXPECT_FLOAT_EQ(lowcut->knob->getAlpha(), 1.0f);
    EXPECT_TRUE(intercepts(*lowcut->knob));

    // Now active, the knob takes its own clicks: the panel's handler leaves the switch alone.
    p->mouseDown(mouseAt(*p, lowcut->knob->getBounds().getCentre().toFloat()));
    EXPECT_FLOAT_EQ(plain(proc.tree, "lcbyp"), 0.0f);
}

// Covers the layout prefixes on the Kinds parameters: "~" makes a three-choice a cycling button
// and lights a two-choice on its first value, "gain>band" gives the gain knob a switch for band,
// and "?" starts a knob dimmed.
TEST(Editor, ChoiceButtonsAndTheirCycles)
{
    Kinds k;
    auto p = panelOf(k, { "~mode", "~curve", "flip", "~flip", "four", "~four", "gain>band", "?freq" });
    auto* mode = p->controls[0];
    auto* curve = p->controls[1];
    ASSERT_NE(mode->button, nullptr);
    ASSERT_NE(curve->button, nullptr);
    // Returns the starting index and the one after each of three clicks, so a three-choice has to
    // end where it began. The checks further down rely on that return to 0.
    auto cycle = [](qx::Editor::Control& c, juce::AudioProcessorValueTreeState& t, const char* id) {
        std::vector<int> seen { (int)plain(t, id) };
        for (int i = 0; i < 3; ++i)
        {
            c.button->onClick();
            seen.push_back((int)plain(t, id));
        }
        return seen;
    };
    // With an "Off" choice the button cycles downwards, so the first click from "Off" goes to the
    // last choice; without one it goes upwards.
    EXPECT_EQ(cycle(*mode, k.tree, "mode"), (std::vector<int> { 0, 2, 1, 0 }));
    EXPECT_EQ(cycle(*curve, k.tree, "curve"), (std::vector<int> { 0, 1, 2, 0 }));

    // "Off" shows unlit; index 2 with an "Off" choice lights orange.
    EXPECT_EQ(mode->button->getButtonText(), "Off");
    EXPECT_FALSE(mode->button->getToggleState());
    // From "Off" one click lands on index 2, "Hard", as in the cycle above.
    mode->button->onClick();
    EXPECT_EQ(mode->button->getButtonText(), "Hard");
    EXPECT_TRUE(mode->button->getToggleState());
    EXPECT_EQ(mode->button->findColour(juce::TextButton::buttonOnColourId), juce::Colour(qx::kOrange));

    // Two choices: lit on the second, or with "~" on the first; four choices make a selector either way.
    EXPECT_FALSE(p->controls[2]->button->getToggleState());
    EXPECT_TRUE(p->controls[3]->button->getToggleState());
    EXPECT_NE(p->controls[4]->combo, nullptr);
    EXPECT_NE(p->controls[5]->combo, nullptr);

    // A link whose second choice is "Off" says OFF in the dark lit colours.
    auto* linked = p->controls[6];
    // Band starts on "On", so one click selects "Off".
    linked->button->onClick();
    EXPECT_EQ(linked->button->getButtonText(), "OFF");
    EXPECT_EQ(linked->button->findColour(juce::TextButton::buttonOnColourId), juce::Colour(0xff3a4050));

    // "?": dimmed and deaf until a click on it wakes it, without changing its value.
    auto* dimmed = p->controls[7];
    EXPECT_TRUE(dimmed->dimmed);
    EXPECT_NEAR(dimmed->knob->getAlpha(), 0.38f, 0.005f);
    // The dimmed knob does not take this click itself; the panel finds the knob under the point
    // and wakes it.
    p->mouseDown(mouseAt(*p, dimmed->knob->getBounds().getCentre().toFloat()));
    EXPECT_FALSE(dimmed->dimmed);
    EXPECT_FLOAT_EQ(dimmed->knob->getAlpha(), 1.0f);
    EXPECT_TRUE(intercepts(*dimmed->knob));
    EXPECT_FLOAT_EQ(plain(k.tree, "freq"), 200.0f);
}

// Drags on a meter's handle map height to value, from the minimum at the bottom edge to the
// maximum at the top, and wrap the drag in one gesture.
TEST(Editor, MeterHandleDrags)
{
    Kinds k;
    auto p = panelOf(k, { "gain" });
    float set = -1;
    std::string gestures;
    qx::Editor::Meter a, b;
    a.minimum = 0;
    a.maximum = 10;
    a.setValue = [&](float v) { set = v; };
    b = a;
    // The copy keeps the range 0 to 10 but adds 100 to what it reports, so the number shows which
    // meter was hit: 100 is the minimum of b, while 0 would be that of a. The initial -1 shows
    // that neither was called.
    b.setValue = [&](float v) { set = 100 + v; };
    b.gesture = [&](bool on) { gestures += on ? "[" : "]"; };
    p->meters = { a, b };
    // The meters were replaced after construction, so their bounds have to be laid out before they
    // are read.
    p->resized();
    const auto bounds = p->meters[1].bounds;
    p->mouseDown(mouseAt(*p, juce::Point<int> { bounds.getCentreX(), bounds.getBottom() }.toFloat()));
    EXPECT_FLOAT_EQ(set, 100.0f); // bottom edge: minimum, on the later meter
    // The point lies 6 px above the bounds; the value is held at the maximum of 10 and does not
    // run past it.
    p->mouseDrag(mouseAt(*p, juce::Point<int> { bounds.getCentreX(), bounds.getY() - 6 }.toFloat()));
    EXPECT_FLOAT_EQ(set, 110.0f); // above the top, within the grab area: maximum
    p->mouseUp(mouseAt(*p, juce::Point<int> { bounds.getCentreX(), bounds.getY() }.toFloat()));
    EXPECT_EQ(gestures, "[]");
    // -1 means that no drag is in progress; a stale index would let the next drag move this meter.
    EXPECT_EQ(p->draggedMeter, -1);
}

// A status text that begins with "!" is an alert and makes the button blink; other text is only
// shown. The status function is asked again at every tick.
TEST(Editor, ButtonStatusBlinksInAnAlertAndRestoresAfterIt)
{
    Kinds k;
    auto p = panelOf(k, { "flip" });
    auto& button = *p->controls[0]->button;
    // Read before the first tick, because the alert replaces this colour.
    const auto ownFill = button.findColour(juce::TextButton::buttonColourId);
    juce::String status = "!";
    qx::Editor::ButtonStatus rule;
    rule.paramID = "flip";
    rule.status = [&] { return status; };
    p->buttonStatus.push_back(rule);

    p->timerCallback();
    EXPECT_EQ(button.getButtonText(), "Normal"); // "!" alone: an alert with no text of its own
    const auto fill = button.findColour(juce::TextButton::buttonColourId);
    const auto bright = juce::Colour::fromHSV(0.0815603f, 188.0f / 255.0f, 1.0f, 1.0f);
    const auto dark = juce::Colour::fromHSV(0.0815603f, 188.0f / 255.0f, 0.45f, 1.0f);
    // Which half of the blink this tick falls in is not fixed by the test, so both fills pass.
    // They share hue and saturation and differ only in brightness, and the check below ties the
    // bright one to kOrange.
    EXPECT_TRUE(fill == bright || fill == dark);
    EXPECT_EQ(bright.getARGB(), juce::Colour(qx::kOrange).getARGB());

    status = "Armed";
    p->timerCallback();
    // The first text without "!" ends the alert and puts back both the normal fill and the lit
    // colour.
    EXPECT_EQ(button.getButtonText(), "Armed");
    EXPECT_EQ(button.findColour(juce::TextButton::buttonColourId), ownFill);
    EXPECT_EQ(button.findColour(juce::TextButton::buttonOnColourId), juce::Colour(qx::kCyan));

    // Normal texts afterwards leave the colours alone.
    button.setColour(juce::TextButton::buttonColourId, juce::Colours::red);
    status = "Ready";
    p->timerCallback();
    EXPECT_EQ(button.findColour(juce::TextButton::buttonColourId), juce::Colours::red);
}

// The text must begin with a number after any spaces: "2.5 m" gives 2.5 and " 90 % " gives 90, but
// "x120", "-" and "%" leave the knob where it was. Signs and a leading decimal point count as part
// of the number.
TEST(Editor, TypedTextMovesAKnobOnlyWhenItIsANumber)
{
    struct Case
    {
        const char* id;
        const char* typed;
        float expected; // plain value afterwards
    };
    // Each knob starts at its default: size 100, height 1.8, mix 100, early 0. (The cuts show their value on
    // their bypass switch and take no typing.)
    const Case cases[] = {
        { "size", "abc", 100 }, { "size", "", 100 },      { "size", "x120", 100 },     { "size", "-", 100 },
        { "size", "120", 120 }, { "size", " 90 % ", 90 }, { "height", "2.5 m", 2.5f }, { "height", ".5", 0.5f },
        { "mix", "80%", 80 },   { "early", "-3", -3 },    { "early", "+2", 2 },        { "mix", "%", 100 },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(std::string(k.id) + " <- '" + k.typed + "'");
        // A new processor for each case, so a rejected text is compared with the default and not
        // with what the case before left.
        RoomProcessor proc;
        auto panel = makeRoomPanel(proc);
        // The slider keeps its text box as a child label, so the box is found by type.
        juce::Label* box = nullptr;
        for (auto* child : panel->controlFor(k.id)->knob->getChildren())
            if (auto* label = dynamic_cast<juce::Label*>(child))
                box = label;
        ASSERT_NE(box, nullptr);
        // The synchronous notification makes the slider handle the text at once, as after a
        // finished edit, so the value can be read on the next line.
        box->setText(k.typed, juce::sendNotificationSync);
        EXPECT_NEAR(plainValue(proc, k.id), k.expected, 1e-4f);
    }
}

// Measured in the typeface the panel really draws with: a fallback face would make these widths meaningless.
TEST(Editor, EveryChoiceAndLabelFitsItsBoxInThePanelTypeface)
{
    RoomProcessor proc;
    auto p = makeRoomPanel(proc);
    auto widthOf = [](const juce::Font& f, const juce::String& text) {
        return juce::GlyphArrangement::getStringWidth(f, text);
    };
    // The room for text is what remains inside the label's border, not its full width.
    auto textWidth = [](const juce::Label& l) {
        return (float)l.getBorderSize().subtractedFrom(l.getLocalBounds()).getWidth();
    };

    int selectors = 0;
    for (auto* c : p->controls)
    {
        SCOPED_TRACE(c->paramID);
        // Comes before the width check, which means nothing if another typeface has been
        // substituted.
        EXPECT_EQ(c->label.getFont().getTypefacePtr()->getName(), juce::String(qx::kTypefaceName));
        EXPECT_LE(widthOf(c->label.getFont(), c->label.getText()), textWidth(c->label));
        if (c->combo == nullptr)
            continue;
        ++selectors;
        juce::Label* shown = nullptr;
        for (auto* child : c->combo->getChildren())
            if (auto* l = dynamic_cast<juce::Label*>(child))
                shown = l;
        ASSERT_NE(shown, nullptr);
        const auto font = shown->getFont();
        EXPECT_EQ(font.getTypefacePtr()->getName(), juce::String(qx::kTypefaceName));
        // Every choice is measured, not just the selected one, since each can end up in this box.
        for (int i = 0; i < c->combo->getNumItems(); ++i)
        {
            const auto item = c->combo->getItemText(i);
            EXPECT_LE(widthOf(font, item), textWidth(*shown)) << item;
        }
    }
    // Room, surface, source, mics and mictype. Without the count the test would pass even if no
    // selector had been measured.
    EXPECT_EQ(selectors, 5);
}
