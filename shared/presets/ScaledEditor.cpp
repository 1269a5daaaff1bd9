#include "shared/presets/ScaledEditor.h"

#include "shared/host/HostWindow.h"
#include "shared/look/Palette.h"

#include <algorithm>
#include <cmath>

namespace qx
{
juce::File uiScaleFile() { return familyFolder().getChildFile("window-size.txt"); }

float ScaledEditor::scaleFromText(const juce::String& text)
{
    int percent = 0;
    const auto trimmed = text.trim();
    for (auto p = trimmed.getCharPointer(); juce::CharacterFunctions::isDigit(*p) && percent < 1000; ++p)
        percent = 10 * percent + (int)(*p - '0');
    return percent == 85 ? 0.85f : percent == 75 ? 0.75f : 1.0f;
}

float ScaledEditor::scaleThatFits(float remembered, int contentHeight, int usableHeight)
{
    if (usableHeight <= 0)
        return remembered;
    for (const float s : { 1.0f, 0.85f, 0.75f })
        if (s <= remembered && juce::roundToInt((float)contentHeight * s) + kBarHeight + kHostChrome <= usableHeight)
            return s;
    return 0.75f;
}

ScaledEditor::ScaledEditor(juce::AudioProcessor& owner, juce::AudioProcessorEditor* editor)
    : juce::AudioProcessorEditor(owner), presets(owner), content(editor)
{
    setWantsKeyboardFocus(true);
    setMouseClickGrabsKeyboardFocus(false);
    setFocusContainerType(FocusContainerType::keyboardFocusContainer);
    addMouseListener(&keysHome, true);
    addAndMakeVisible(*content);

    colourBarButton(scaleButton, 0xb2);
    scaleButton.setTooltip("Window size");
    scaleButton.setTitle(scaleButton.getTooltip());
    scaleButton.setLookAndFeel(&barLook);
    presets.setLookAndFeel(&barLook);
    scaleButton.onClick = [this] { cycleScale(); };
    addAndMakeVisible(scaleButton);
    addAndMakeVisible(presets);
    // A screen too short for the remembered size opens smaller, without changing what the user chose.
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    const int usable = assumedScreenHeight >= 0 ? assumedScreenHeight
                       : display != nullptr     ? display->userArea.getHeight()
                                                : 0;
    scale = scaleThatFits(scaleFromText(uiScaleFile().loadFileAsString()), content->getHeight(), usable);
    apply();
    startTimer(500);
}

ScaledEditor::~ScaledEditor()
{
    // A focused button removed while the members go would send the focus to this shell's traverser, whose
    // buttons are already gone.
    giveAwayKeyboardFocus();
    stopTimer();
    removeMouseListener(&keysHome);
    scaleButton.setLookAndFeel(nullptr);
    presets.setLookAndFeel(nullptr);
}

std::unique_ptr<juce::ComponentTraverser> ScaledEditor::createKeyboardFocusTraverser()
{
    return std::make_unique<ReadingOrder>(std::vector<juce::Component*> { &presets.prevButton, &presets.presetButton,
                                                                          &presets.nextButton, &presets.undoButton,
                                                                          &presets.redoButton, &presets.abButton,
                                                                          &presets.copyButton, &scaleButton },
                                          *content);
}

bool ScaledEditor::keyPressed(const juce::KeyPress& key)
{
    // Cmd on macOS, Ctrl elsewhere; Z and Shift+Z whatever the keyboard's case.
    const auto mods = key.getModifiers();
    if (!mods.isCommandDown() || mods.isAltDown() ||
        juce::CharacterFunctions::toUpperCase((juce::juce_wchar)key.getKeyCode()) != 'Z')
        return false;
    if (presets.loop == nullptr)
        return false;
    mods.isShiftDown() ? presets.redo() : presets.undo();
    return true;
}

void ScaledEditor::focusGainedWithDirection(FocusChangeType cause, FocusChangeDirection direction)
{
    // Tabbed into from outside (a host's own controls): on to the first control, or the last going backwards.
    if (cause == focusChangedByTabKey)
        moveKeyboardFocusToSibling(direction != FocusChangeDirection::backward);
}

void ScaledEditor::apply()
{
    applying = true;
    const int w = content->getWidth(), h = content->getHeight();
    content->setTopLeftPosition(0, 0);
    contentSize = content->getLocalBounds();
    scaleButton.setButtonText(juce::String(juce::roundToInt(scale * 100.0f)) + "%");
    // The host may answer with another size (now or later): resized() fits the content to whatever comes.
    asked = { juce::roundToInt((float)w * scale), juce::roundToInt((float)h * scale) + kBarHeight };
    askedAgain = false;
    setSize(asked.getWidth(), asked.getHeight());
    announceSizeToHost(*this);
    askedAt = juce::Time::getMillisecondCounter();
    layOut();
    scaleButton.toFront(false);
    presets.toFront(false);
    applying = false;
}

void ScaledEditor::parentHierarchyChanged()
{
    askedAt = juce::Time::getMillisecondCounter();
    tabFromTheWindow.follow();
}

void ScaledEditor::timerCallback()
{
    // A host busy with its own window as the request comes can set the editor back to the old size (jalv's GTK3 on
    // a loaded machine, a few seconds after it opened): the request is made once more before the answer counts.
    const auto now = juce::Time::getMillisecondCounter();
    if (!askedAgain && now - askedAt >= 1000 && getLocalBounds() != asked)
    {
        askedAgain = true;
        setSize(asked.getWidth(), asked.getHeight());
        announceSizeToHost(*this);
        askedAt = now;
        return;
    }
    // A host answers a size request, or places a new window, in its own time: until then a smaller window
    // is not a clipping one, nor a larger one kept.
    if (now - askedAt < 1500)
        return;
    const auto visible = shownAreaOf(*this);
    const int smallestWidth = juce::roundToInt((float)contentSize.getWidth() * kMinShown);
    const int smallestHeight = juce::roundToInt((float)contentSize.getHeight() * kMinShown) + kBarHeight;
    const bool clipped = visible && visible->getWidth() >= smallestWidth && visible->getHeight() >= smallestHeight &&
                         (visible->getWidth() + 1 < getWidth() || visible->getHeight() + 1 < getHeight());
    // Some hosts keep a window larger than asked (it never shrinks after it opened): the editor fills it rather
    // than leave a band of the host's colour round it.
    const auto kept = hostAreaOf(*this);
    const bool larger = !clipped && kept && (kept->getWidth() > getWidth() + 1 || kept->getHeight() > getHeight() + 1);
    if (!clipped && !larger)
    {
        shownTo = {};
        return;
    }
    const auto target = clipped ? visible->withZeroOrigin() : *kept;
    // Only the same size twice running: a host still arranging its window passes through others.
    if (target == shownTo)
    {
        askedAgain = true; // the host's answer is taken: no second request
        setSize(target.getWidth(), target.getHeight());
        announceSizeToHost(*this);
    }
    shownTo = target;
}

void ScaledEditor::layOut()
{
    const int w = content->getWidth(), h = content->getHeight();
    const int W = getWidth(), H = getHeight();
    float s = scale;
    if (W != juce::roundToInt((float)w * scale) || H != juce::roundToInt((float)h * scale) + kBarHeight)
    {
        const float fit = std::min((float)W / (float)w, (float)(H - kBarHeight) / (float)h);
        s = std::isfinite(fit) ? juce::jlimit(kMinShown, kMaxShown, fit) : scale;
    }
    shown = s;
    const int drawnWidth = juce::roundToInt((float)w * s);
    bar = { std::max(0, (W - drawnWidth) / 2), 0, std::min(W, drawnWidth), kBarHeight };
    content->setTransform(juce::AffineTransform::scale(s).translated((float)bar.getX(), (float)kBarHeight));

    presets.setBounds(bar);
    scaleButton.setBounds(bar.getRight() - 50, 4, 44, 18);
    repaint();
}

void ScaledEditor::childBoundsChanged(juce::Component* child)
{
    // Only a new natural size of the content asks for a new window; its transform changing does not.
    if (child == content.get() && !applying && content->getLocalBounds() != contentSize)
        apply();
}

void ScaledEditor::resized()
{
    if (!applying)
        layOut();
}

void ScaledEditor::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(kBg));
    g.setColour(withAlpha(kCream, 0x0f));
    g.fillRect(bar.getX(), 25, bar.getWidth(), 1);
}

void ScaledEditor::cycleScale()
{
    scale = scale > 0.9f ? 0.85f : scale > 0.8f ? 0.75f : 1.0f;
    const auto file = uiScaleFile();
    // A folder or file that cannot be written still leaves the new size on this editor.
    if (file.getParentDirectory().createDirectory())
        file.replaceWithText(juce::String(juce::roundToInt(scale * 100.0f)));
    apply();
}
} // namespace qx
