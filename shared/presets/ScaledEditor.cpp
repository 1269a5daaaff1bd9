#include "shared/presets/ScaledEditor.h"

#include "shared/look/Palette.h"
#include "shared/presets/Presets.h"

namespace qx
{
namespace
{
void colour(juce::TextButton& b, uint32_t textAlpha)
{
    b.setColour(juce::TextButton::buttonColourId, juce::Colour(kPanel));
    b.setColour(juce::TextButton::textColourOffId, withAlpha(kCream, textAlpha));
}
} // namespace

juce::File uiScaleFile()
{
    return juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory)
        .getChildFile("Application Support")
        .getChildFile("Quarrow Audio")
        .getChildFile("window-size.txt");
}

float ScaledEditor::scaleFromText(const juce::String& text)
{
    int percent = 0;
    const auto trimmed = text.trim();
    for (auto p = trimmed.getCharPointer(); juce::CharacterFunctions::isDigit(*p) && percent < 1000; ++p)
        percent = 10 * percent + (int)(*p - '0');
    return percent == 85 ? 0.85f : percent == 75 ? 0.75f : 1.0f;
}

ScaledEditor::ScaledEditor(juce::AudioProcessor& owner, juce::AudioProcessorEditor* editor)
    : juce::AudioProcessorEditor(owner), content(editor)
{
    addAndMakeVisible(*content);

    colour(scaleButton, 0xb2);
    scaleButton.setTooltip("Window size");
    scaleButton.onClick = [this] { cycleScale(); };
    addAndMakeVisible(scaleButton);
    for (auto* b : { &presetButton, &prevButton, &nextButton })
    {
        colour(*b, 0xd9);
        addAndMakeVisible(*b);
    }

    prevButton.setButtonText("<");
    nextButton.setButtonText(">");
    presetButton.setTooltip("Presets");
    prevButton.setTooltip("Previous preset");
    nextButton.setTooltip("Next preset");
    presetButton.onClick = [this] { showPresetMenu(); };
    prevButton.onClick = [this] { stepPreset(-1); };
    nextButton.onClick = [this] { stepPreset(+1); };

    updatePresetText();
    scale = scaleFromText(uiScaleFile().loadFileAsString());
    apply();
    resized();
}

ScaledEditor::~ScaledEditor() = default;

void ScaledEditor::apply()
{
    applying = true;
    const int w = content->getWidth(), h = content->getHeight();
    content->setTopLeftPosition(0, 0);
    content->setTransform(juce::AffineTransform::scale(scale).translated(0.0f, (float)kBarHeight));
    scaleButton.setButtonText(juce::String(juce::roundToInt(scale * 100.0f)) + "%");
    setSize(juce::roundToInt((float)w * scale), juce::roundToInt((float)h * scale) + kBarHeight);
    for (auto* b : { &scaleButton, &presetButton, &prevButton, &nextButton })
        b->toFront(false);
    applying = false;
}

void ScaledEditor::childBoundsChanged(juce::Component* child)
{
    if (child == content.get() && !applying)
        apply();
}

void ScaledEditor::resized()
{
    const int W = getWidth();
    const int a = W < 274 ? 90 : W < 394 ? W - 184 : 210;
    prevButton.setBounds(6, 4, 20, 18);
    presetButton.setBounds(28, 4, a, 18);
    nextButton.setBounds(28 + a + 2, 4, 20, 18);
    scaleButton.setBounds(W - 50, 4, 44, 18);
}

void ScaledEditor::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(kBg));
    g.setColour(withAlpha(kCream, 0x0f));
    g.fillRect(0, 25, getWidth(), 1);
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

int ScaledEditor::currentIndex() const
{
    const auto& map = presetIndexMap();
    const auto it = map.find(&processor);
    return it != map.end() ? it->second : -1;
}

void ScaledEditor::updatePresetText()
{
    const int cur = currentIndex();
    const auto& bank = presetsFor(processor.getName());
    juce::String text = juce::String::fromUTF8("Presets \xe2\x96\xbe");
    if (cur == 0)
        text = "Default";
    else if (cur >= 1 && cur <= (int)bank.size())
        text = juce::String::fromUTF8(bank[(size_t)cur - 1].name);
    if (presetButton.getButtonText() != text)
        presetButton.setButtonText(text);
}

juce::PopupMenu ScaledEditor::presetMenu() const
{
    const int cur = currentIndex();
    const auto& bank = presetsFor(processor.getName());
    juce::PopupMenu menu;
    menu.addItem(1, "Default (as it opens)", true, cur == 0);
    if (bank.empty())
        return menu;
    menu.addSeparator();

    juce::PopupMenu category;
    juce::String title;
    bool open = false;
    auto close = [&] {
        if (open)
            menu.addSubMenu(title, category);
        category = {};
        title = {};
        open = false;
    };
    for (size_t i = 0; i < bank.size(); ++i)
    {
        const auto name = juce::String::fromUTF8(bank[i].name);
        if (name.startsWithChar('#'))
        {
            close();
            title = name.substring(1);
            open = true;
        }
        else
            (open ? category : menu).addItem((int)i + 2, name, true, cur == (int)i + 1);
    }
    close();
    return menu;
}

void ScaledEditor::showPresetMenu()
{
    presetMenu().showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&presetButton),
                               [safe = juce::Component::SafePointer<ScaledEditor>(this)](int result) {
                                   if (result > 0 && safe != nullptr)
                                       safe->choosePreset(result - 1);
                               });
}

void ScaledEditor::choosePreset(int index)
{
    presetIndexMap()[&processor] = index;
    applyPreset(processor, index, true);
    updatePresetText();
    // Set once more a moment later (a second reset only for "Default"), unless another choice came since.
    juce::Timer::callAfterDelay(350, [safe = juce::Component::SafePointer<ScaledEditor>(this), index] {
        if (safe == nullptr)
            return;
        const auto& map = presetIndexMap();
        const auto it = map.find(&safe->processor);
        if (it != map.end() && it->second == index)
            applyPreset(safe->processor, index, index == 0);
    });
}

void ScaledEditor::stepPreset(int direction)
{
    const auto& bank = presetsFor(processor.getName());
    const int n = (int)bank.size();
    int i = std::max(currentIndex(), 0);
    for (int step = 0; step <= n; ++step)
    {
        i = ((i + direction) % (n + 1) + n + 1) % (n + 1);
        if (i == 0 || bank[(size_t)i - 1].name[0] != '#')
            break;
    }
    choosePreset(i);
}
} // namespace qx
