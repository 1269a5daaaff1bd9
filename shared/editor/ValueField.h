#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace qx
{
// A value's text field that takes only what it can read. Return with text it refuses keeps the field open
// and says why just above it, until the text is changed; leaving the field with such text leaves the value
// as it was. A right-click on the field while it shows the value asks for the control's menu.
class ValueField : public juce::Label
{
public:
    ValueField();
    ~ValueField() override;

    // Coloured as a slider's own text box.
    void styleLike(const juce::Slider&);

    // Why typed text cannot be taken; empty when it can.
    std::function<juce::String(const juce::String&)> refusal;
    std::function<void()> onMenu;
    // Tab from the open field moves on as from this component, keeping what was typed; none: Tab is not the field's.
    juce::Component* tabsFrom = nullptr;

    // The reason shown above the open field, or empty.
    juce::String shownRefusal() const { return note.isShowing() ? note.text : juce::String(); }

    void mouseDown(const juce::MouseEvent&) override;
    bool keyPressed(const juce::KeyPress&) override;
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}

protected:
    void textEditorReturnKeyPressed(juce::TextEditor&) override;
    void textEditorTextChanged(juce::TextEditor&) override;
    void editorAboutToBeHidden(juce::TextEditor*) override;

private:
    struct Note : juce::Component
    {
        juce::String text;
        void paint(juce::Graphics&) override;
    } note;

    void showNote(const juce::String&);
    void hideNote();
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
};
} // namespace qx
