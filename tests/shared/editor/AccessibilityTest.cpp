// The editor as a screen reader meets it, through the library's accessibility handlers: every control named by
// its label, its value as the parameter's text with its unit, its role, and one line of help; the meter and the
// room picture as one element each.
#include "OpenEditor.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
juce::AccessibilityHandler& handlerOf(juce::Component& c)
{
    auto* h = c.getAccessibilityHandler();
    EXPECT_NE(h, nullptr);
    return *h;
}

juce::String valueOf(juce::Component& c)
{
    auto* value = handlerOf(c).getValueInterface();
    return value != nullptr ? value->getCurrentValueAsString() : juce::String("(no value)");
}

// The parameter's text as a host shows it, with its unit: "30 Hz", "Studio", "Omni".
juce::String spoken(juce::RangedAudioParameter& p)
{
    const auto text = p.getCurrentValueAsText();
    return p.getLabel().isEmpty() ? text : text + " " + p.getLabel();
}

struct Element
{
    juce::Component* component;
    juce::RangedAudioParameter* param; // null for the bar's buttons
    juce::AccessibilityRole role;
};

// Every control of the editor with the parameter it shows.
std::vector<Element> controlsOf(OpenEditor& e)
{
    auto& tree = e.proc.tree;
    std::vector<Element> all;
    auto& bar = e.shell().presets;
    for (auto* b : { &bar.prevButton, &bar.presetButton, &bar.nextButton, &e.shell().scaleButton })
        all.push_back({ b, nullptr, juce::AccessibilityRole::button });
    for (auto* c : e.panel().controls)
    {
        auto* p = tree.getParameter(c->paramID);
        if (c->knob != nullptr)
            all.push_back({ c->knob.get(), p, juce::AccessibilityRole::slider });
        if (c->combo != nullptr)
            all.push_back({ c->combo.get(), p, juce::AccessibilityRole::comboBox });
        if (c->button != nullptr)
            all.push_back({ c->button.get(), c->hasLinkButton ? c->linkParam : p, juce::AccessibilityRole::button });
    }
    all.push_back({ e.panel().bypassButton.get(), tree.getParameter("bypass"), juce::AccessibilityRole::button });
    return all;
}
} // namespace

TEST(Accessibility, EveryControlHasATitleAValueWithItsUnitARoleAndHelp)
{
    OpenEditor e;
    // Values away from the defaults as well, for units and choices of every kind.
    const std::vector<std::vector<std::pair<const char*, float>>> settings {
        {},
        { { "lowcut", 250 },
          { "highcut", 8000 },
          { "size", 120 },
          { "height", 2.5f },
          { "out", -6.5f },
          { "room", 3 },
          { "pattern", 1 },
          { "align", 1 },
          { "lcbyp", 1 },
          { "bypass", 1 },
          { "mics", 2 } },
    };
    for (const auto& setting : settings)
    {
        for (const auto& [id, v] : setting)
            setPlain(e.proc, id, v);
        std::set<juce::String> titles;
        for (const auto& el : controlsOf(e))
        {
            auto& h = handlerOf(*el.component);
            const auto title = h.getTitle();
            SCOPED_TRACE(title);
            EXPECT_TRUE(title.isNotEmpty());
            EXPECT_TRUE(titles.insert(title).second) << "a second control is called " << title;
            EXPECT_EQ(h.getRole(), el.role);
            EXPECT_TRUE(h.getHelp().isNotEmpty());
            EXPECT_EQ(h.getHelp(), dynamic_cast<juce::SettableTooltipClient&>(*el.component).getTooltip());
            if (el.param != nullptr)
            {
                EXPECT_EQ(title, el.param->getName(64));
                EXPECT_EQ(valueOf(*el.component), spoken(*el.param));
            }
        }
        EXPECT_EQ(titles.size(), 4u + 20u); // the bar; the panel's 17 controls, 2 switches and its bypass
    }
    EXPECT_EQ(valueOf(*e.control("lowcut").knob), "250 Hz");
    EXPECT_EQ(valueOf(*e.control("room").combo), "Stone Room");
    EXPECT_EQ(valueOf(*e.control("pattern").button), "Cardioid");
    // A cut's switch shows the knob's value on its face while on; a reader hears whether it is on.
    EXPECT_EQ(valueOf(*e.control("highcut").button), "Active");
}

TEST(Accessibility, AKnobSetByAReaderIsOneGesture)
{
    OpenEditor e;
    GestureLog log(e.proc);
    handlerOf(*e.control("lowcut").knob).getValueInterface()->setValue(250);
    EXPECT_EQ(plainValue(e.proc, "lowcut"), 250.0f);
    EXPECT_EQ(log.begins.size(), 1u);
    EXPECT_EQ(log.ends.size(), 1u);
}

TEST(Accessibility, TheMeterIsAReadOnlyLevelInDecibels)
{
    OpenEditor e;
    auto& meter = e.panel().meterElement;
    auto& h = handlerOf(meter);
    EXPECT_EQ(h.getTitle(), "Out level");
    EXPECT_TRUE(h.getHelp().isNotEmpty());
    ASSERT_NE(h.getValueInterface(), nullptr);
    EXPECT_TRUE(h.getValueInterface()->isReadOnly());
    EXPECT_EQ(valueOf(meter), "-inf dB");
    e.proc.outputMeterDb = -12.0f;
    e.panel().timerCallback();
    EXPECT_EQ(valueOf(meter), "-12.0 dB");
    EXPECT_EQ(valueOf(meter), e.panel().meterReadout());
    // It lies over the meter and takes no clicks from it.
    EXPECT_TRUE(meter.getBounds().contains(e.panel().meterBounds));
    EXPECT_EQ(e.panel().getComponentAt(e.panel().meterBounds.getCentre()), &e.panel());
}
