// The editor driven from the keyboard, through the library's own focus and key handling: the Tab order, the
// focus ring, the keys on each kind of control and the gestures a host records for them.
#include "OpenEditor.h"
#include "shared/look/Palette.h"
#include "shared/presets/Presets.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using Key = juce::KeyPress;
const auto kShift = juce::ModifierKeys(juce::ModifierKeys::shiftModifier);

// Every stop as a reader reads the editor: the bar, the panel row by row, the bypass.
const std::vector<juce::String> kReadingOrder { "Previous preset",
                                                "Presets",
                                                "Next preset",
                                                "Undo",
                                                "Redo",
                                                "Switch to setting B",
                                                "Copy setting A to B",
                                                "Window size",
                                                "Room",
                                                "Surface",
                                                "Size",
                                                "Source",
                                                "Timing",
                                                "Mics",
                                                "Mic",
                                                "Pattern",
                                                "Mic Height",
                                                "Mix",
                                                "Output",
                                                "Early",
                                                "Tail",
                                                "Crush",
                                                "Low Cut",
                                                "Low Cut (bypass)",
                                                "High Cut",
                                                "High Cut (bypass)",
                                                "Width",
                                                "Bypass" };

juce::String titleOf(juce::Component* c) { return c != nullptr ? c->getTitle() : juce::String("(nothing)"); }

// The stops Tab (or Shift+Tab) visits from where the focus is, one press each.
std::vector<juce::String> walk(OpenEditor& e, size_t presses, bool backwards)
{
    std::vector<juce::String> seen;
    for (size_t i = 0; i < presses; ++i)
    {
        e.window->press(Key::tabKey, backwards ? kShift : juce::ModifierKeys());
        seen.push_back(titleOf(e.focused()));
    }
    return seen;
}

// Tabs on until the component has the keys, going round once at most.
::testing::AssertionResult tabTo(OpenEditor& e, juce::Component& c)
{
    for (size_t i = 0; i <= kReadingOrder.size() && e.focused() != &c; ++i)
        e.window->press(Key::tabKey);
    if (e.focused() == &c)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "Tab never reaches " << c.getTitle();
}

// Points on the line where the focus ring of a control is drawn, in the shell's coordinates: round the right
// half of a knob's dial (its value arc, cyan too, lies to the left at the values used here), at the middle of
// each side of anything else.
std::vector<juce::Point<float>> ringPoints(qx::ScaledEditor& shell, juce::Component& c)
{
    std::vector<juce::Point<float>> local;
    if (auto* knob = dynamic_cast<juce::Slider*>(&c))
    {
        const auto area = knob->getLookAndFeel().getSliderLayout(*knob).sliderBounds.toFloat().reduced(6.0f);
        const float r = std::min(area.getWidth(), area.getHeight()) / 2 + 3;
        for (int k = 0; k <= 4; ++k)
            local.push_back(area.getCentre().getPointOnCircumference(r, (float)k * juce::MathConstants<float>::pi / 4));
    }
    else
    {
        const auto b = c.getLocalBounds().toFloat().expanded(3.0f);
        local = { { b.getCentreX(), b.getY() },
                  { b.getCentreX(), b.getBottom() },
                  { b.getX(), b.getCentreY() },
                  { b.getRight(), b.getCentreY() } };
    }
    for (auto& p : local)
        p = shell.getLocalPoint(&c, p);
    return local;
}

// How many of the points show the ring's cyan within 2 px: the line is antialiased, at 75 % narrower than a
// pixel (a strong cyan tint rather than the pure colour), and placed by the library in whole pixels.
int ringPixels(const juce::Image& shot, const std::vector<juce::Point<float>>& points)
{
    auto cyan = [](juce::Colour c) { return c.getGreen() - c.getRed() >= 120 && c.getBlue() - c.getRed() >= 100; };
    int lit = 0;
    for (const auto& p : points)
    {
        bool found = false;
        const int x = juce::roundToInt(p.x), y = juce::roundToInt(p.y);
        for (int dy = -2; dy <= 2 && !found; ++dy)
            for (int dx = -2; dx <= 2 && !found; ++dx)
                found = cyan(shot.getPixelAt(x + dx, y + dy));
        lit += found ? 1 : 0;
    }
    return lit;
}

float plain(RoomProcessor& p, const char* id) { return plainValue(p, id); }
} // namespace

TEST(Keyboard, TabGoesRoundAsAReaderReadsAndShiftTabBack)
{
    OpenEditor e;
    // The window opens with the keys on the shell itself: no control holds them unseen.
    EXPECT_EQ(e.focused(), &e.shell());

    auto order = kReadingOrder;
    order.push_back(kReadingOrder.front()); // and round again
    EXPECT_EQ(walk(e, order.size(), false), order);

    // From "Previous preset" Shift+Tab goes round to "Bypass" and all the way back.
    const std::vector<juce::String> back(kReadingOrder.rbegin(), kReadingOrder.rend());
    EXPECT_EQ(walk(e, back.size(), true), back);

    // The room view is no stop, and a knob's own text field is none either.
    for (const auto& title : walk(e, kReadingOrder.size(), false))
        EXPECT_FALSE(title.startsWith("Room picture") || title.isEmpty()) << title;
}

TEST(Keyboard, TabFromAHostsControlsOrFromTheWindowEntersAtEitherEnd)
{
    OpenEditor e;
    juce::TextButton hostButton("host");
    e.window->addAndMakeVisible(hostButton);
    hostButton.setBounds(0, 0, 10, 10);
    for (const bool backwards : { false, true })
    {
        hostButton.grabKeyboardFocus();
        e.window->press(Key::tabKey, backwards ? kShift : juce::ModifierKeys());
        EXPECT_EQ(titleOf(e.focused()), backwards ? "Bypass" : "Previous preset");
    }
    e.window->removeChildComponent(&hostButton);

    // A window of the library's own (the Standalone's) takes the keys itself when it opens.
    e.window->setWantsKeyboardFocus(true);
    for (const bool backwards : { false, true })
    {
        e.window->grabKeyboardFocus();
        ASSERT_EQ(e.focused(), e.window.get());
        e.window->press(Key::tabKey, backwards ? kShift : juce::ModifierKeys());
        EXPECT_EQ(titleOf(e.focused()), backwards ? "Bypass" : "Previous preset");
    }
}

TEST(Keyboard, AClickTakesTheKeysHomeAndTabStartsAgainAtTheBar)
{
    OpenEditor e;
    auto& size = *e.control("size").knob;
    size.grabKeyboardFocus();
    e.window->click(size, size.getLocalBounds().getCentre().toFloat());
    EXPECT_EQ(e.focused(), &e.shell());
    EXPECT_EQ(plainValue(e.proc, "size"), 100.0f);
    e.window->press(Key::tabKey);
    EXPECT_EQ(titleOf(e.focused()), "Previous preset");
}

TEST(Keyboard, AClickNeverTakesTheKeys)
{
    OpenEditor e;
    juce::Component::unfocusAllComponents(); // the host has the keys
    e.window->windowFocusGrabs = 0;
    auto centre = [](juce::Component& c) { return c.getLocalBounds().getCentre().toFloat(); };
    struct Target
    {
        const char* what;
        juce::Component* component;
    };
    const Target targets[] = {
        { "a knob", e.control("size").knob.get() },
        { "a button", e.control("align").button.get() },
        { "a cut's switch", e.control("lowcut").button.get() },
        { "the bypass", e.panel().bypassButton.get() },
        { "a bar button", &e.shell().presets.prevButton },
        { "the room picture", &e.room().view },
        { "the panel's background", &e.panel() },
        { "a label", &e.control("size").label },
    };
    for (const auto& t : targets)
    {
        SCOPED_TRACE(t.what);
        e.window->click(*t.component, t.component == &e.panel() ? juce::Point<float>(100, 300) : centre(*t.component));
        EXPECT_EQ(e.focused(), nullptr);
        EXPECT_EQ(e.window->windowFocusGrabs, 0);
    }
}

TEST(Keyboard, FocusRingAfterTabNoneAfterAClick)
{
    for (const float scale : { 1.0f, 0.75f })
    {
        SCOPED_TRACE(scale);
        OpenEditor e;
        if (scale < 1.0f)
        {
            e.shell().scale = scale;
            e.shell().apply();
        }
        std::map<juce::String, juce::Component*> stops;
        for (auto* c : e.shell().createKeyboardFocusTraverser()->getAllComponents(&e.shell()))
            stops[c->getTitle()] = c;

        for (const char* title :
             { "Size", "Room", "Timing", "Low Cut (bypass)", "Next preset", "Undo", "Copy setting A to B", "Bypass" })
        {
            SCOPED_TRACE(title);
            auto& c = *stops.at(title);
            const auto points = ringPoints(e.shell(), c);
            EXPECT_EQ(ringPixels(snapshot(e.shell()), points), 0);

            ASSERT_TRUE(tabTo(e, c));
            const auto shot = snapshot(e.shell());
            EXPECT_EQ(ringPixels(shot, points), (int)points.size());
            if (juce::String(title) == "Size")
                savePicture(shot, scale < 1.0f ? "focus-ring-75.png" : "focus-ring-100.png");

            // A click anywhere in the editor, here on the room picture, takes the ring away with the keys.
            e.window->click(e.room().view, { 200, 300 });
            EXPECT_EQ(e.focused(), &e.shell());
            EXPECT_EQ(ringPixels(snapshot(e.shell()), points), 0);
        }
    }
}

TEST(Keyboard, KeysOnEachKindOfControl)
{
    struct Case
    {
        const char* id; // the control's parameter (a switch: its own parameter)
        float from;     // plain value before the key
        int key;
        juce::ModifierKeys mods;
        float to;     // plain value after it
        int gestures; // complete gestures the host sees
    };
    const juce::ModifierKeys none;
    const Case cases[] = {
        // A knob whose travel holds few steps moves by one of them.
        { "size", 100, Key::upKey, none, 101, 1 },
        { "size", 100, Key::rightKey, none, 101, 1 },
        { "size", 100, Key::downKey, none, 99, 1 },
        { "size", 100, Key::leftKey, none, 99, 1 },
        { "size", 100, Key::upKey, kShift, 101, 1 }, // a tenth of a step is still one step
        { "size", 100, Key::pageUpKey, none, 106, 1 },
        { "size", 100, Key::pageDownKey, none, 94, 1 },
        { "size", 100, Key::homeKey, none, 75, 1 },
        { "size", 100, Key::endKey, none, 135, 1 },
        { "size", 120, Key::deleteKey, none, 100, 1 },
        { "size", 120, Key::backspaceKey, none, 100, 1 },
        { "size", 135, Key::upKey, none, 135, 0 },  // at the end: nothing moves, nothing is recorded
        { "width", 100, Key::upKey, none, 101, 1 }, // not 1 % of 0-150 %
        { "width", 100, Key::pageUpKey, none, 115, 1 },
        { "height", 1.8f, Key::upKey, none, 1.85f, 1 },
        { "height", 1.8f, Key::pageUpKey, none, 2.15f, 1 },
        // A fine-stepped knob moves by 1 % of its travel, a tenth of that with Shift.
        { "early", 0, Key::upKey, none, 0.3f, 1 },
        { "early", 0, Key::upKey, kShift, 0.1f, 1 },
        { "early", 0, Key::pageDownKey, none, -3, 1 },
        { "lowcut", 300, Key::upKey, none, 310, 1 }, // 1 % of a skewed travel
        { "lowcut", 300, Key::upKey, kShift, 301, 1 },
        { "lowcut", 300, Key::homeKey, none, 20, 1 },
        // Selectors step through their choices.
        { "room", 1, Key::downKey, none, 2, 1 },
        { "room", 1, Key::rightKey, none, 2, 1 },
        { "room", 1, Key::upKey, none, 0, 1 },
        { "room", 0, Key::upKey, none, 0, 0 },
        // Buttons and switches: space or Return.
        { "pattern", 0, Key::spaceKey, none, 1, 1 },
        { "pattern", 1, Key::returnKey, none, 0, 1 },
        { "align", 0, Key::spaceKey, none, 1, 1 },
        { "lcbyp", 0, Key::spaceKey, none, 1, 1 },
        { "hcbyp", 1, Key::returnKey, none, 0, 1 },
        { "bypass", 0, Key::spaceKey, none, 1, 1 },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(juce::String(k.id) + " from " + juce::String(k.from) + " key " + juce::String(k.key) +
                     (k.mods.isShiftDown() ? " with Shift" : ""));
        OpenEditor e;
        setPlain(e.proc, k.id, k.from);
        juce::Component* target = nullptr;
        for (auto* c : e.panel().controls)
        {
            if (c->paramID == k.id)
                target = c->knob != nullptr    ? (juce::Component*)c->knob.get()
                         : c->combo != nullptr ? (juce::Component*)c->combo.get()
                                               : (juce::Component*)c->button.get();
            if (c->linkParam != nullptr && c->linkParam->getParameterID() == k.id)
                target = c->button.get();
        }
        if (juce::String(k.id) == "bypass")
            target = e.panel().bypassButton.get();
        ASSERT_NE(target, nullptr);
        target->grabKeyboardFocus();
        GestureLog log(e.proc);
        EXPECT_TRUE(e.window->press(k.key, k.mods));
        EXPECT_NEAR(plain(e.proc, k.id), k.to, 1e-4f);
        EXPECT_EQ((int)log.begins.size(), k.gestures);
        EXPECT_EQ((int)log.ends.size(), k.gestures);
        EXPECT_EQ(log.changed.size() > 0, k.gestures > 0);
    }
}

TEST(Keyboard, KeysThatAreNotTheControlsGoOnToTheHost)
{
    OpenEditor e;
    e.control("size").knob->grabKeyboardFocus();
    for (const auto& key :
         { Key('a', {}, 'a'), Key(Key::upKey, juce::ModifierKeys::ctrlModifier, 0), Key(Key::spaceKey) })
        EXPECT_FALSE(e.window->press(key)) << key.getTextDescription();
    EXPECT_EQ(plain(e.proc, "size"), 100.0f);
}

TEST(Keyboard, SelectorsOpenTheirListWithReturnOrSpace)
{
    for (const int key : { (int)Key::returnKey, (int)Key::spaceKey })
    {
        OpenEditor e;
        auto& room = *e.control("room").combo;
        room.grabKeyboardFocus();
        GestureLog log(e.proc);
        // The list itself would open in a window of its own, which this stand-in desktop cannot give it: the
        // key goes in without what the library posts for it, and the editor closes before it runs.
        EXPECT_TRUE(e.window->getPeer()->handleKeyPress(juce::KeyPress(key)));
        EXPECT_TRUE(room.isPopupActive());
        EXPECT_TRUE(log.events.empty());
    }
}

TEST(Keyboard, ReturnOpensTheKnobsFieldEscapeLeavesItUnchanged)
{
    OpenEditor e;
    auto& size = *e.control("size").knob;
    // Tab puts the keys on the knob, not in its text field.
    ASSERT_TRUE(tabTo(e, size));

    auto type = [&](const char* text) {
        for (auto* t = text; *t != 0; ++t)
            e.window->press(juce::KeyPress(*t, {}, (juce::juce_wchar)*t));
    };
    GestureLog log(e.proc);
    e.window->press(Key::returnKey);
    ASSERT_NE(dynamic_cast<juce::TextEditor*>(e.focused()), nullptr);
    e.window->press(Key('a', juce::ModifierKeys::ctrlModifier, 'a'));
    type("90");
    e.window->press(Key::escapeKey);
    EXPECT_EQ(plain(e.proc, "size"), 100.0f);
    EXPECT_TRUE(log.events.empty());
    EXPECT_EQ(e.focused(), &size); // the keys are back on the knob

    e.window->press(Key::returnKey);
    e.window->press(Key('a', juce::ModifierKeys::ctrlModifier, 'a'));
    type("120");
    e.window->press(Key::returnKey);
    EXPECT_EQ(plain(e.proc, "size"), 120.0f);
    EXPECT_EQ(log.begins.size(), 1u);
    EXPECT_EQ(log.ends.size(), 1u);
    EXPECT_EQ(e.focused(), &size);

    // Tab from an open field moves on from its knob, Shift+Tab back from it.
    e.window->press(Key::returnKey);
    e.window->press(Key::tabKey);
    EXPECT_EQ(titleOf(e.focused()), "Source");
    ASSERT_TRUE(tabTo(e, size));
    e.window->press(Key::returnKey);
    e.window->press(Key::tabKey, kShift);
    EXPECT_EQ(titleOf(e.focused()), "Surface");
}

TEST(Keyboard, ShiftDragsATenthAsFarWhateverTheMouseSpeed)
{
    struct Case
    {
        const char* what;
        juce::ModifierKeys mods;
        std::vector<float> path; // upward travel in pixels at each move, from the press
        float to;                // Mix after the drag, from 50
    };
    const juce::ModifierKeys alt(juce::ModifierKeys::altModifier);
    const Case cases[] = {
        { "plain, 40 px up", {}, { 40 }, 66 }, // 250 px take the knob across its travel
        { "plain, in small steps", {}, { 10, 20, 30, 40 }, 66 },
        { "Shift, 40 px up", kShift, { 40 }, 52 }, // 1.6 % of the travel
        { "Shift, in small steps", kShift, { 10, 20, 30, 40 }, 52 },
        { "Alt, 40 px up: no speed-dependent mode", alt, { 40 }, 66 },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.what);
        OpenEditor e;
        setPlain(e.proc, "mix", 50);
        auto& mix = *e.control("mix").knob;
        const auto from = mix.getLocalBounds().getCentre().toFloat() - juce::Point<float>(0, 20);
        std::vector<juce::Point<float>> path;
        for (float up : k.path)
            path.push_back(from - juce::Point<float>(0, up));
        GestureLog log(e.proc);
        e.window->drag(mix, from, path, k.mods);
        EXPECT_NEAR(plain(e.proc, "mix"), k.to, 1e-4f);
        EXPECT_EQ(log.begins.size(), 1u);
        EXPECT_EQ(log.ends.size(), 1u);
    }

    // Shift pressed half way: the first half at full speed, the rest at a tenth, without a jump.
    OpenEditor e;
    setPlain(e.proc, "mix", 50);
    auto& mix = *e.control("mix").knob;
    const auto from = mix.getLocalBounds().getCentre().toFloat();
    const auto down = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
    for (const auto& [up, mods] :
         std::vector<std::pair<float, juce::ModifierKeys>> { { 0, {} },
                                                             { 0, down },
                                                             { 20, down },
                                                             { 40, down.withFlags(juce::ModifierKeys::shiftModifier) },
                                                             { 40, {} } })
        e.window->mouse(mix, from - juce::Point<float>(0, up), mods);
    EXPECT_NEAR(plain(e.proc, "mix"), 59, 1e-4f); // 50 + 8 + 0.8
}

TEST(Keyboard, CtrlOrCmdClickResetsAKnob)
{
    OpenEditor e;
    setPlain(e.proc, "lowcut", 250);
    auto& lowcut = *e.control("lowcut").knob;
    GestureLog log(e.proc);
    e.window->click(lowcut, lowcut.getLocalBounds().getCentre().toFloat(),
                    juce::ModifierKeys(juce::ModifierKeys::commandModifier));
    EXPECT_EQ(plain(e.proc, "lowcut"), 30.0f);
    EXPECT_EQ(log.begins.size(), 1u);
    EXPECT_EQ(log.ends.size(), 1u);
}
