/*
 * Builds the panel's controls and ties them to parameters in the tree. makeControl picks a knob, a
 * button or a selector from the parameter's type and a prefix. The helpers create the component
 * first and its attachment second, because the callbacks hold plain pointers to the component.
 * User changes go out through the attachment as whole gestures, and changes from elsewhere come
 * back through its callback, which updates the face. A knob with a link parameter gives its text
 * box's place to a switch, and updateLinkedSwitch keeps the two in step whichever parameter
 * changed.
 */
#include "shared/editor/Editor.h"

#include "shared/editor/Gesture.h"

namespace qx
{
namespace
{
void toggleAsGesture(juce::ParameterAttachment& attachment, const juce::RangedAudioParameter& p)
{
    attachment.setValueAsCompleteGesture(p.getValue() > 0.5f ? 0.0f : 1.0f);
}

// A button that stands for its parameter's value, which screen readers hear ("Omni", "Bypass") under the
// parameter's name, whatever its face shows.
std::unique_ptr<PushButton> valueButton(juce::RangedAudioParameter& p, const juce::String& componentName = {})
{
    auto button = std::make_unique<PushButton>(componentName);
    button->spokenValue = [&p] { return p.getCurrentValueAsText(); };
    button->setTitle(p.getName(64));
    return button;
}

void setTextIfChanged(juce::Button& b, const juce::String& text)
{
    if (b.getButtonText() != text)
    {
        b.setButtonText(text);
        b.repaint();
    }
}
} // namespace

// The prefix "|" makes an upright slider, "?" a knob that starts dimmed, "=" forces a selector,
// and "~" a button lit on its first choice or cycling through three. The control's ID must name a
// parameter of the tree; linkID counts only where that parameter is not a choice.
void Editor::makeControl(Control& c, const juce::String& prefix, const juce::String& linkID)
{
    auto* param = tree.getParameter(c.paramID);
    auto* choice = dynamic_cast<juce::AudioParameterChoice*>(param);
    if (choice == nullptr)
    {
        makeKnob(c, *param, prefix == "|");
        if (prefix == "?")
        {
            c.dimmed = true;
            c.knob->setAlpha(0.38f);
            c.label.setAlpha(0.55f);
            // With clicks let through, a press lands on the editor, whose mouseDown wakes the
            // knob.
            c.knob->setInterceptsMouseClicks(false, false);
        }
        if (linkID.isNotEmpty())
            if (auto* link = tree.getParameter(linkID))
                makeLinkButton(c, *link);
        return;
    }

    const int count = choice->choices.size();
    // Two choices give a button unless the prefix is "="; three give one only with "~". So three
    // choices without a prefix, or four with "~", end in a selector.
    if (prefix == "=" || !(count == 2 || (prefix == "~" && count == 3)))
    {
        c.combo = std::make_unique<Selector>();
        // Item IDs start at 1 because a ComboBox keeps 0 for no selection. The items go in before
        // the attachment, which selects the current one as it is built.
        c.combo->addItemList(choice->choices, 1);
        c.comboAttachment = std::make_unique<juce::ComboBoxParameterAttachment>(*choice, *c.combo, tree.undoManager);
        addAndMakeVisible(*c.combo);
        return;
    }
    makeChoiceButton(c, *choice, prefix == "~");
}

void Editor::makeKnob(Control& c, juce::RangedAudioParameter& p, bool tall)
{
    auto made = std::make_unique<Knob>(tall ? juce::Slider::LinearVertical : juce::Slider::RotaryHorizontalVerticalDrag,
                                       juce::Slider::TextBoxBelow);
    made->unit = p.getLabel();
    c.knob = std::move(made);
    // Added first, so the text box below is made by the panel's look, with its colours.
    addAndMakeVisible(*c.knob);
    if (tall)
    {
        c.knob->setColour(juce::Slider::trackColourId, juce::Colour(kCyan));
        c.knob->setColour(juce::Slider::backgroundColourId, juce::Colour(0xff3a3f4d));
        c.knob->setColour(juce::Slider::thumbColourId, juce::Colour(kCream));
    }
    c.knob->setTextBoxStyle(juce::Slider::TextBoxBelow, false, 76, 18);
    // The attachment sets the knob's range, default value and text functions, so the double-click
    // setting and the text wrapper below have to come after it.
    c.knobAttachment = std::make_unique<juce::SliderParameterAttachment>(p, *c.knob, tree.undoManager);
    // Ctrl/Cmd+click resets too, as a double-click does.
    c.knob->setDoubleClickReturnValue(true, c.knob->getDoubleClickReturnValue(), juce::ModifierKeys::commandModifier);

    // Typed text is read by the knob ("2,5", "120 Hz", "1.2 kHz"); what it cannot read, or finds out of range,
    // leaves the knob where it is. Its field refuses such text where it is typed.
    auto* knob = dynamic_cast<Knob*>(c.knob.get());
    // readValue calls plainFromText and not valueFromTextFunction, so the wrapper that replaces
    // the attachment's conversion does not call itself.
    knob->plainFromText = knob->valueFromTextFunction;
    knob->valueFromTextFunction = [knob](const juce::String& text) {
        const auto read = knob->readValue(text);
        return read ? *read : knob->getValue();
    };
}

// The callback receives the plain value, which for a choice is its index, and sets text and light
// from it. A click only writes the parameter; the face then follows through the callback.
void Editor::makeChoiceButton(Control& c, juce::AudioParameterChoice& p, bool litOnFirst)
{
    c.button = valueButton(p);
    auto* button = c.button.get();
    const bool hasOff = p.choices.contains("Off");
    const int count = p.choices.size();

    auto update = [button, &p, litOnFirst, hasOff, count](float v) {
        int index;
        if (count == 2)
            index = v > 0.5f ? 1 : 0;
        else
        {
            index = std::clamp((int)std::nearbyint(v), 0, 2);
            button->setColour(juce::TextButton::buttonOnColourId, juce::Colour(index == 2 && hasOff ? kOrange : kCyan));
        }
        if (index < p.choices.size())
            setTextIfChanged(*button, p.choices[index]);
        // With two choices litOnFirst decides which one is lit; with three, each choice but "Off"
        // is.
        const bool lit = count == 2 ? (litOnFirst ? index == 0 : index == 1) : button->getButtonText() != "Off";
        button->setToggleState(lit, juce::dontSendNotification);
    };
    c.buttonAttachment = std::make_unique<juce::ParameterAttachment>(p, update, nullptr);
    auto* attachment = c.buttonAttachment.get();
    button->onClick = [attachment, &p, hasOff, count] {
        if (count == 2)
        {
            toggleAsGesture(*attachment, p);
            return;
        }
        // Indexed by the current choice. Where there is an "Off" the order runs 0, 2, 1 and back
        // to 0; otherwise it runs 0, 1, 2 and back to 0.
        static const int nextOff[3] = { 2, 0, 1 }, nextSeq[3] = { 1, 2, 0 };
        const int index = std::clamp((int)std::nearbyint((float)p.getIndex()), 0, 2);
        attachment->setValueAsCompleteGesture((float)(hasOff ? nextOff : nextSeq)[index]);
    };
    // A ParameterAttachment does not call back when built, so without this the button would stay
    // blank until the first change.
    c.buttonAttachment->sendInitialUpdate();
    addAndMakeVisible(*button);
}

// The switch shows the knob's value while the knob is active and the bypass word while it is not.
// The callbacks keep the address of c, so the Control must not move while they can run.
void Editor::makeLinkButton(Control& c, juce::RangedAudioParameter& link)
{
    c.button = valueButton(link);
    c.hasLinkButton = true;
    c.linkParam = &link;
    c.knob->setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);

    juce::String word = "BYPASS";
    // The second choice names the switched-off state: a link with On and Off gives "OFF", which
    // gets the grey face, and a link that is no choice gives "BYPASS".
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*>(&link);
        choice != nullptr && choice->choices.size() > 1)
        word = choice->choices[1].toUpperCase();
    const bool off = word == "OFF";
    c.button->setColour(juce::TextButton::buttonOnColourId, off ? juce::Colour(0xff3a4050) : juce::Colour(kBlue));
    c.button->setColour(juce::TextButton::textColourOnId,
                        off ? juce::Colour(kCream).withAlpha((uint8_t)0xcc) : juce::Colours::white);
    c.button->getProperties().set("qxBypassWord", word);

    auto* control = &c;
    c.buttonAttachment = std::make_unique<juce::ParameterAttachment>(
        link, [this, control](float) { updateLinkedSwitch(*control); }, nullptr);
    auto* attachment = c.buttonAttachment.get();
    c.button->onClick = [attachment, &link] { toggleAsGesture(*attachment, link); };
    c.knob->onValueChange = [this, control] { updateLinkedSwitch(*control); };
    dynamic_cast<Knob&>(*c.knob).openField = [this, control] { openLinkField(*control); };
    updateLinkedSwitch(c);
    addAndMakeVisible(*c.button);
}

void Editor::openLinkField(Control& c)
{
    // The knob's value takes the switch's place while it is typed; the switch comes back when the field closes.
    auto& knob = dynamic_cast<Knob&>(*c.knob);
    linkField.styleLike(knob);
    // Opaque, so the switch's own text does not show through.
    linkField.setColour(juce::Label::backgroundColourId, juce::Colour(kPanel));
    linkField.setColour(juce::TextEditor::backgroundColourId, juce::Colour(kPanel));
    linkField.refusal = [&knob](const juce::String& text) { return knob.refusal(text); };
    linkField.onTextChange = [&knob, this] {
        // Text that cannot be read, or that gives the value the knob already has, begins no
        // gesture.
        if (const auto to = knob.readValue(linkField.getText()); to && !juce::exactlyEqual(*to, knob.getValue()))
        {
            juce::Slider::ScopedDragNotification gesture(knob);
            knob.setValue(*to, juce::sendNotificationSync);
        }
    };
    linkFieldKnob = &knob;
    linkField.tabsFrom = &knob;
    linkField.setText(knob.getTextFromValue(knob.getValue()), juce::dontSendNotification);
    linkField.setBounds(c.button->getBounds());
    addAndMakeVisible(linkField);
    linkField.toFront(false);
    linkField.showEditor();
}

void Editor::editorHidden(juce::Label*, juce::TextEditor&)
{
    // Return and Escape give the keys back to the knob, as its own field does; a click elsewhere keeps them there.
    auto* focused = getCurrentlyFocusedComponent();
    if (linkFieldKnob != nullptr && (focused == nullptr || focused == this || linkField.isParentOf(focused)))
        linkFieldKnob->grabKeyboardFocus();
    linkField.setVisible(false);
}

// A link value above 0.5 means switched off: the knob fades and lets presses through to the
// editor, whose mouseDown sets the link back to 0.
void Editor::updateLinkedSwitch(Control& c)
{
    const bool active = !(c.linkParam->getValue() > 0.5f);
    c.knob->setInterceptsMouseClicks(active, active);
    setTextIfChanged(*c.button, active ? c.knob->getTextFromValue(c.knob->getValue())
                                       : c.button->getProperties()["qxBypassWord"].toString());
    c.button->setToggleState(!active, juce::dontSendNotification);
    c.knob->setAlpha(active ? 1.0f : 0.35f);
}

void Editor::makeBypassButton(const juce::String& paramID)
{
    auto* param = tree.getParameter(paramID);
    if (param == nullptr)
        return;
    // The old callback points at the old button, so it goes before that button is replaced.
    bypassAttachment.reset();
    bypassID = paramID;
    bypassButton = valueButton(*param, "BYPASS");
    bypassButton->setButtonText("BYPASS");
    bypassButton->getProperties().set("qxFlat", true);
    bypassButton->getProperties().set("qxPower", true);
    bypassButton->setColour(juce::TextButton::buttonOnColourId, juce::Colour(kBlue));
    bypassButton->setColour(juce::TextButton::textColourOnId, juce::Colours::white);
    auto* button = bypassButton.get();
    bypassAttachment = std::make_unique<juce::ParameterAttachment>(
        *param, [button](float v) { button->setToggleState(v > 0.5f, juce::dontSendNotification); }, nullptr);
    auto* attachment = bypassAttachment.get();
    button->onClick = [attachment, param] { toggleAsGesture(*attachment, *param); };
    bypassAttachment->sendInitialUpdate();
    addAndMakeVisible(*button);
}

void Editor::makeResetButton(Control& c, const juce::String& text, const juce::StringArray& ids)
{
    c.button = std::make_unique<PushButton>(text);
    c.button->setButtonText(text);
    auto& parameters = tree;
    c.button->onClick = [&parameters, ids] {
        // IDs are trimmed, and those the tree does not know are skipped. Each parameter gets a
        // gesture of its own, in normalised values throughout.
        for (auto id : ids)
            if (auto* p = parameters.getParameter(id.trim()))
                setAsGesture(*p, p->getDefaultValue());
    };
    addAndMakeVisible(*c.button);
}

void Editor::applyEnable(const EnableWhen& rule, bool enabled)
{
    for (auto* c : controls)
    {
        if (c->paramID != rule.paramID)
            continue;
        for (juce::Component* part : { (juce::Component*)c->knob.get(), (juce::Component*)c->button.get() })
            if (part != nullptr)
            {
                part->setEnabled(enabled);
                part->setAlpha(enabled ? 1.0f : 0.30f);
            }
        c->label.setAlpha(enabled ? 1.0f : 0.45f);
    }
}
} // namespace qx
