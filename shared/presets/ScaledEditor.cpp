#include "shared/presets/ScaledEditor.h"

#include "shared/look/Palette.h"
#include "shared/presets/HostWindow.h"
#include "shared/presets/Presets.h"

#include <algorithm>
#include <cmath>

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
    // A screen too short for the remembered size opens smaller, without changing what the user chose.
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    const int usable = assumedScreenHeight >= 0 ? assumedScreenHeight
                       : display != nullptr     ? display->userArea.getHeight()
                                                : 0;
    scale = scaleThatFits(scaleFromText(uiScaleFile().loadFileAsString()), content->getHeight(), usable);
    apply();
    startTimer(500);
}

ScaledEditor::~ScaledEditor() { stopTimer(); }

void ScaledEditor::apply()
{
    applying = true;
    const int w = content->getWidth(), h = content->getHeight();
    content->setTopLeftPosition(0, 0);
    contentSize = content->getLocalBounds();
    scaleButton.setButtonText(juce::String(juce::roundToInt(scale * 100.0f)) + "%");
    // The host may answer with another size (now or later): resized() fits the content to whatever comes.
    setSize(juce::roundToInt((float)w * scale), juce::roundToInt((float)h * scale) + kBarHeight);
    announceSizeToHost(*this);
    askedAt = juce::Time::getMillisecondCounter();
    layOut();
    for (auto* b : { &scaleButton, &presetButton, &prevButton, &nextButton })
        b->toFront(false);
    applying = false;
}

void ScaledEditor::parentHierarchyChanged() { askedAt = juce::Time::getMillisecondCounter(); }

void ScaledEditor::timerCallback()
{
    // A host answers a size request, or places a new window, in its own time: until then a smaller window
    // is not a clipping one.
    if (juce::Time::getMillisecondCounter() - askedAt < 1500)
        return;
    const auto visible = shownAreaOf(*this);
    const int smallestWidth = juce::roundToInt((float)contentSize.getWidth() * kMinShown);
    const int smallestHeight = juce::roundToInt((float)contentSize.getHeight() * kMinShown) + kBarHeight;
    const bool clipped = visible && visible->getWidth() >= smallestWidth && visible->getHeight() >= smallestHeight &&
                         (visible->getWidth() + 1 < getWidth() || visible->getHeight() + 1 < getHeight());
    if (!clipped)
    {
        clippedTo = {};
        return;
    }
    // Only the same clipped size twice running: a host still arranging its window passes through others.
    if (visible->withZeroOrigin() == clippedTo)
    {
        setSize(visible->getWidth(), visible->getHeight());
        announceSizeToHost(*this);
    }
    clippedTo = visible->withZeroOrigin();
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

    const int x = bar.getX(), bw = bar.getWidth();
    const int a = bw < 274 ? 90 : bw < 394 ? bw - 184 : 210;
    prevButton.setBounds(x + 6, 4, 20, 18);
    presetButton.setBounds(x + 28, 4, a, 18);
    nextButton.setBounds(x + 28 + a + 2, 4, 20, 18);
    scaleButton.setBounds(x + bw - 50, 4, 44, 18);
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

int ScaledEditor::currentIndex() const { return presetIndexMap().indexOf(&processor); }

void ScaledEditor::updatePresetText()
{
    const int cur = currentIndex();
    const auto& bank = presetsFor(processor.getName());
    juce::String text = juce::String::fromUTF8("Presets \xe2\x96\xbe");
    const auto user = presetIndexMap().userPresetOf(&processor);
    if (user.isNotEmpty())
    {
        // A preset renamed or deleted since keeps its values, not its name.
        if (presetFile(userPresetFolder(processor.getName()), user).existsAsFile())
            text = user;
    }
    else if (cur == 0)
        text = "Default";
    else if (cur >= 1 && cur <= (int)bank.size())
        text = juce::String::fromUTF8(bank[(size_t)cur - 1].name);
    if (presetButton.getButtonText() != text)
        presetButton.setButtonText(text);
}

void ScaledEditor::rescanUserPresets()
{
    userPresets = scanUserPresets(userPresetFolder(processor.getName()), processor);
}

juce::PopupMenu ScaledEditor::presetMenu() const
{
    const int cur = currentIndex();
    const auto& bank = presetsFor(processor.getName());
    juce::PopupMenu menu;
    menu.addItem(1, "Default (as it opens)", true, cur == 0);
    if (!bank.empty())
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

    const auto chosen = presetIndexMap().userPresetOf(&processor);
    bool chosenExists = false;
    juce::PopupMenu user;
    for (size_t k = 0; k < userPresets.size(); ++k)
    {
        const auto& u = userPresets[k];
        const bool ticked = u.problem.isEmpty() && u.name == chosen;
        chosenExists = chosenExists || ticked;
        // A file that cannot be used is listed, greyed, with the reason.
        user.addItem(kUserItems + (int)k, u.problem.isEmpty() ? u.name : u.name + " (" + u.problem + ")",
                     u.problem.isEmpty(), ticked);
    }
    if (!userPresets.empty())
        user.addSeparator();
    user.addItem(kSaveAs, "Save As...");
    user.addItem(kRename, "Rename...", chosenExists);
    user.addItem(kDelete, "Delete", chosenExists);
    user.addItem(kShowFolder, "Show Folder");
    menu.addSeparator();
    menu.addSubMenu("User", user);
    return menu;
}

void ScaledEditor::showPresetMenu()
{
    rescanUserPresets();
    updatePresetText(); // another instance may have renamed or deleted the chosen one
    presetMenu().showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&presetButton),
                               [safe = juce::Component::SafePointer<ScaledEditor>(this)](int result) {
                                   if (safe == nullptr || result <= 0)
                                       return;
                                   if (result == kSaveAs)
                                       safe->askToSave();
                                   else if (result == kRename)
                                       safe->askToRename();
                                   else if (result == kDelete)
                                       safe->askToDelete();
                                   else if (result == kShowFolder)
                                   {
                                       const auto folder = userPresetFolder(safe->processor.getName());
                                       folder.createDirectory();
                                       folder.startAsProcess();
                                   }
                                   else if (result >= kUserItems && result < kUserItems + (int)safe->userPresets.size())
                                       safe->chooseUserPreset(safe->userPresets[(size_t)(result - kUserItems)]);
                                   else if (result < kUserItems)
                                       safe->choosePreset(result - 1);
                               });
}

void ScaledEditor::choosePreset(int index)
{
    presetIndexMap().set(&processor, index);
    applyPreset(processor, index, true);
    updatePresetText();
    // Set once more a moment later (a second reset only for "Default"), unless another choice came since.
    juce::Timer::callAfterDelay(350, [safe = juce::Component::SafePointer<ScaledEditor>(this), index] {
        if (safe == nullptr)
            return;
        if (presetIndexMap().indexOf(&safe->processor) == index)
            applyPreset(safe->processor, index, index == 0);
    });
}

void ScaledEditor::chooseUserPreset(const UserPreset& preset)
{
    if (preset.problem.isNotEmpty())
        return;
    presetIndexMap().setUserPreset(&processor, preset.name);
    applyUserPreset(processor, preset);
    updatePresetText();
}

void ScaledEditor::stepPreset(int direction)
{
    const auto& bank = presetsFor(processor.getName());
    rescanUserPresets();
    std::vector<const UserPreset*> usable;
    for (const auto& u : userPresets)
        if (u.problem.isEmpty())
            usable.push_back(&u);
    // Positions 0..n are "Default" and the factory entries (headers skipped), then the usable user presets.
    const int n = (int)bank.size(), total = n + 1 + (int)usable.size();
    int i = std::max(currentIndex(), 0);
    const auto user = presetIndexMap().userPresetOf(&processor);
    for (size_t k = 0; k < usable.size(); ++k)
        if (user.isNotEmpty() && usable[k]->name == user)
            i = n + 1 + (int)k;
    for (int step = 0; step < total; ++step)
    {
        i = ((i + direction) % total + total) % total;
        if (i == 0 || i > n || bank[(size_t)i - 1].name[0] != '#')
            break;
    }
    if (i > n)
        chooseUserPreset(*usable[(size_t)(i - n - 1)]);
    else
        choosePreset(i);
}

namespace
{
// A one-line question with a text field, in the editor's look; calls back with the text on OK.
void askForName(juce::Component& owner, const juce::String& title, const juce::String& message,
                const juce::String& prefill, std::function<void(juce::String)> done)
{
    auto* box = new juce::AlertWindow(title, message, juce::MessageBoxIconType::NoIcon, &owner);
    box->setLookAndFeel(&owner.getLookAndFeel());
    box->addTextEditor("name", prefill);
    // Ready to type over: the box hands the keys to the first in its focus order, else to the OK button.
    box->getTextEditor("name")->setExplicitFocusOrder(1);
    box->addButton("OK", 1, juce::KeyPress(juce::KeyPress::returnKey));
    box->addButton("Cancel", 0, juce::KeyPress(juce::KeyPress::escapeKey));
    box->enterModalState(true, juce::ModalCallbackFunction::create([box, done](int result) {
                             if (result == 1)
                                 done(box->getTextEditorContents("name").trim());
                         }),
                         true);
}

void tell(juce::Component& owner, const juce::String& title, const juce::String& message,
          std::function<void()> then = nullptr)
{
    auto options = juce::MessageBoxOptions()
                       .withIconType(juce::MessageBoxIconType::WarningIcon)
                       .withTitle(title)
                       .withMessage(message)
                       .withButton("OK")
                       .withAssociatedComponent(&owner);
    juce::AlertWindow::showAsync(options, [then](int) {
        if (then)
            then();
    });
}

void confirm(juce::Component& owner, const juce::String& title, const juce::String& message, const juce::String& yes,
             std::function<void()> then)
{
    auto options = juce::MessageBoxOptions()
                       .withIconType(juce::MessageBoxIconType::QuestionIcon)
                       .withTitle(title)
                       .withMessage(message)
                       .withButton(yes)
                       .withButton("Cancel")
                       .withAssociatedComponent(&owner);
    juce::AlertWindow::showAsync(options, [then](int result) {
        if (result == 1)
            then();
    });
}
} // namespace

void ScaledEditor::askToSave(const juce::String& typed)
{
    const auto current = presetButton.getButtonText();
    const auto prefill = typed.isNotEmpty() ? typed : current.startsWith("Presets") ? juce::String() : current;
    askForName(*this, "Save Preset", "Name of the new preset:", prefill,
               [safe = juce::Component::SafePointer<ScaledEditor>(this)](juce::String name) {
                   if (safe == nullptr)
                       return;
                   if (const auto problem = presetNameProblem(name); problem.isNotEmpty())
                   {
                       // Refused: asked again, with what was typed.
                       tell(*safe, "Save Preset", problem, [safe, name] {
                           if (safe != nullptr)
                               safe->askToSave(name);
                       });
                       return;
                   }
                   auto save = [safe, name] {
                       if (safe == nullptr)
                           return;
                       const auto folder = userPresetFolder(safe->processor.getName());
                       if (const auto error = saveUserPreset(folder, name, safe->processor); error.isNotEmpty())
                           tell(*safe, "Save Preset", error);
                       else
                       {
                           presetIndexMap().setUserPreset(&safe->processor, name);
                           safe->updatePresetText();
                       }
                   };
                   if (presetFile(userPresetFolder(safe->processor.getName()), name).existsAsFile())
                       confirm(*safe, "Save Preset", "A preset named \"" + name + "\" exists. Replace it?", "Replace",
                               save);
                   else
                       save();
               });
}

void ScaledEditor::askToRename()
{
    const auto old = presetIndexMap().userPresetOf(&processor);
    askForName(*this, "Rename Preset", "New name for \"" + old + "\":", old,
               [safe = juce::Component::SafePointer<ScaledEditor>(this), old](juce::String name) {
                   if (safe == nullptr || name == old)
                       return;
                   const auto folder = userPresetFolder(safe->processor.getName());
                   juce::String error = presetNameProblem(name);
                   if (error.isEmpty() && presetFile(folder, name).existsAsFile() && !name.equalsIgnoreCase(old))
                       error = "A preset named \"" + name + "\" exists already.";
                   if (error.isEmpty() && !presetFile(folder, old).moveFileTo(presetFile(folder, name)))
                       error = "The preset could not be renamed in " + folder.getFullPathName() + ".";
                   if (error.isNotEmpty())
                   {
                       tell(*safe, "Rename Preset", error);
                       return;
                   }
                   presetIndexMap().setUserPreset(&safe->processor, name);
                   safe->updatePresetText();
               });
}

void ScaledEditor::askToDelete()
{
    const auto name = presetIndexMap().userPresetOf(&processor);
    confirm(*this, "Delete Preset", "Delete the preset \"" + name + "\"?", "Delete",
            [safe = juce::Component::SafePointer<ScaledEditor>(this), name] {
                if (safe == nullptr)
                    return;
                const auto file = presetFile(userPresetFolder(safe->processor.getName()), name);
                if (!file.deleteFile())
                    tell(*safe, "Delete Preset",
                         "The preset could not be deleted from " + file.getParentDirectory().getFullPathName() + ".");
                safe->updatePresetText();
            });
}
} // namespace qx
