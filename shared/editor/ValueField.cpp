/*
 * Puts a check between a label's text editor and its commit. Return, or losing the keys, asks
 * `refusal` first; only an empty answer lets the label take the text. Otherwise a small note with
 * the reason is placed in an enclosing component while the field has the keys, and it goes when
 * the text changes or the editor closes.
 */
#include "shared/editor/ValueField.h"
#include "shared/look/Palette.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace qx
{
namespace
{
juce::Font noteFont() { return juce::Font(juce::FontOptions(12.0f)); }
} // namespace

ValueField::ValueField() : juce::Label({}, {})
{
    setJustificationType(juce::Justification::centred);
    setKeyboardType(juce::TextInputTarget::decimalKeyboard);
    // The note may lie over neighbouring controls, which still get their clicks.
    note.setInterceptsMouseClicks(false, false);
}

ValueField::~ValueField()
{
    if (auto* parent = note.getParentComponent())
        parent->removeChildComponent(&note);
}

void ValueField::styleLike(const juce::Slider& s)
{
    // The label colours serve the closed field; the TextEditor ones are handed by the label to the
    // editor it opens. They are read once, so a later change of the slider's colours needs another
    // call.
    setColour(juce::Label::textColourId, s.findColour(juce::Slider::textBoxTextColourId));
    setColour(juce::Label::backgroundColourId, s.findColour(juce::Slider::textBoxBackgroundColourId));
    setColour(juce::Label::outlineColourId, s.findColour(juce::Slider::textBoxOutlineColourId));
    setColour(juce::TextEditor::textColourId, s.findColour(juce::Slider::textBoxTextColourId));
    setColour(juce::TextEditor::backgroundColourId, s.findColour(juce::Slider::textBoxBackgroundColourId));
    setColour(juce::TextEditor::outlineColourId, s.findColour(juce::Slider::textBoxOutlineColourId));
    setColour(juce::TextEditor::highlightColourId, s.findColour(juce::Slider::textBoxHighlightColourId));
}

void ValueField::mouseDown(const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu() && onMenu)
        onMenu();
    else
        juce::Label::mouseDown(e);
}

bool ValueField::keyPressed(const juce::KeyPress& key)
{
    if (key.getKeyCode() != juce::KeyPress::tabKey || tabsFrom == nullptr || !isBeingEdited())
        return juce::Label::keyPressed(key);
    // The move takes the keys from the open editor, so the label commits through
    // textEditorReturnKeyPressed, and text that is refused is dropped there.
    tabsFrom->moveKeyboardFocusToSibling(!key.getModifiers().isShiftDown());
    return true;
}

void ValueField::textEditorReturnKeyPressed(juce::TextEditor& ed)
{
    const auto why = refusal ? refusal(ed.getText()) : juce::String();
    if (why.isEmpty())
    {
        juce::Label::textEditorReturnKeyPressed(ed);
        return;
    }
    // The label commits through here too when the field loses the keys: then the value stays as it was.
    if (ed.hasKeyboardFocus(true))
        showNote(why);
    else
        textEditorEscapeKeyPressed(ed);
}

void ValueField::textEditorTextChanged(juce::TextEditor& ed)
{
    // The label calls this on losing the keys too; the note is then left to editorAboutToBeHidden.
    if (ed.hasKeyboardFocus(true))
        hideNote();
    juce::Label::textEditorTextChanged(ed);
}

void ValueField::editorAboutToBeHidden(juce::TextEditor* ed)
{
    hideNote();
    juce::Label::editorAboutToBeHidden(ed);
}

void ValueField::showNote(const juce::String& text)
{
    // Above the field in the editor that holds it, so that the cell's edges do not cut it off.
    juce::Component* host = findParentComponentOfClass<juce::AudioProcessorEditor>();
    if (host == nullptr)
        host = getParentComponent();
    if (host == nullptr)
        return;
    note.text = text;
    const auto field = host->getLocalArea(this, getLocalBounds());
    // With a text 100 wide, w is 124; over a field centred at x 200 with its top at 50, the note
    // starts at (138, 30). Near the host's top edge it is pushed down over the field instead of
    // being cut off.
    const int w = juce::roundToInt(juce::GlyphArrangement::getStringWidth(noteFont(), text)) + 24, h = 18;
    const auto area = juce::Rectangle<int>(field.getCentreX() - w / 2, field.getY() - 2 - h, w, h)
                          .constrainedWithin(host->getLocalBounds());
    host->addAndMakeVisible(note);
    note.setBounds(area);
    // False leaves the keys with the open editor; taking them would close the field.
    note.toFront(false);
    // A new reason of the same width leaves the bounds unchanged, and setBounds alone would then
    // not redraw it.
    note.repaint();
}

void ValueField::hideNote()
{
    note.setVisible(false);
    if (auto* parent = note.getParentComponent())
        parent->removeChildComponent(&note);
}

void ValueField::Note::paint(juce::Graphics& g)
{
    const auto r = getLocalBounds().toFloat();
    g.setColour(juce::Colour(kPanel));
    g.fillRoundedRectangle(r, 3.0f);
    g.setColour(juce::Colour(kOrange));
    // Half a pixel in, the one-pixel outline stays wholly inside the bounds.
    g.drawRoundedRectangle(r.reduced(0.5f), 3.0f, 1.0f);
    g.setColour(juce::Colour(kCream));
    g.setFont(noteFont());
    g.drawText(text, getLocalBounds(), juce::Justification::centred, false);
}

std::unique_ptr<juce::AccessibilityHandler> ValueField::createAccessibilityHandler()
{
    // Screen readers meet the control's value through the control; the open field speaks for itself.
    return createIgnoredAccessibilityHandler(*this);
}
} // namespace qx
