#include "shared/presets/PresetBar.h"

#include "shared/host/HostWindow.h"
#include "shared/look/Palette.h"
#include "shared/presets/Presets.h"

#include <algorithm>
#include <optional>
#include <tuple>

namespace qx
{
void colourBarButton(juce::TextButton& button, juce::uint8 textAlpha)
{
    button.setColour(juce::TextButton::buttonColourId, juce::Colour(kPanel));
    button.setColour(juce::TextButton::textColourOffId, withAlpha(kCream, textAlpha));
}

namespace
{
#if JUCE_MAC
constexpr const char* kCommandKey = "Cmd";
#else
constexpr const char* kCommandKey = "Ctrl";
#endif
} // namespace

PresetBar::PresetBar(juce::AudioProcessor& owner) : loop(editingLoopOf(owner)), processor(owner)
{
    // Only the buttons take clicks; the rest of the bar belongs to the shell beneath.
    setInterceptsMouseClicks(false, true);
    for (auto* b : { &presetButton, &prevButton, &nextButton })
    {
        colourBarButton(*b, 0xd9);
        addAndMakeVisible(*b);
    }
    prevButton.setButtonText("<");
    nextButton.setButtonText(">");
    presetButton.setTooltip("Presets");
    prevButton.setTooltip("Previous preset");
    nextButton.setTooltip("Next preset");
    // Screen readers name the buttons by what they do, not by "<" and ">".
    for (auto* b : { &presetButton, &prevButton, &nextButton })
        b->setTitle(b->getTooltip());
    presetButton.onClick = [this] { showPresetMenu(); };
    prevButton.onClick = [this] { stepPreset(-1); };
    nextButton.onClick = [this] { stepPreset(+1); };

    undoButton.setButtonText("Undo");
    redoButton.setButtonText("Redo");
    undoButton.setTitle("Undo");
    redoButton.setTitle("Redo");
    undoButton.onClick = [this] { undo(); };
    redoButton.onClick = [this] { redo(); };
    abButton.onClick = [this] { switchSetting(); };
    copyButton.onClick = [this] { copyToOther(); };
    for (auto* b : { &undoButton, &redoButton, &abButton, &copyButton })
    {
        colourBarButton(*b, 0xd9);
        addChildComponent(*b);
        b->setVisible(loop != nullptr);
    }
    // A host may have restored a setting while no editor was open: named at once, never stale for a moment.
    if (loop != nullptr)
        loop->settle();
    updatePresetText();
    updateEditButtons();
    if (loop != nullptr)
        startTimer(100);
}

PresetBar::~PresetBar()
{
    // The editor's controls may be gone in the middle of a drag, its gestures never ended.
    if (loop != nullptr)
        loop->history.closeOpenGestures();
}

void PresetBar::timerCallback()
{
    loop->settle();
    updatePresetText();
    updateEditButtons();
}

void PresetBar::updateEditButtons()
{
    if (loop == nullptr)
        return;
    const auto& history = loop->history;
    undoButton.setTooltip(juce::String("Undo the last change (") + kCommandKey + "+Z)");
    redoButton.setTooltip(juce::String("Redo the change undone (") + kCommandKey + "+Shift+Z)");
    // Kept as stops of the keyboard when there is nothing to do, only dimmed.
    colourBarButton(undoButton, history.canUndo() ? 0xd9 : 0x59);
    colourBarButton(redoButton, history.canRedo() ? 0xd9 : 0x59);
    const bool b = loop->bIsActive();
    const juce::String playing = b ? "B" : "A", kept = b ? "A" : "B";
    if (abButton.getButtonText() != playing)
    {
        abButton.setButtonText(playing);
        abButton.setTooltip("Setting " + playing + " plays: switch to setting " + kept);
        abButton.setTitle("Switch to setting " + kept);
        copyButton.setButtonText(playing + juce::String::fromUTF8(" \xe2\x86\x92 ") +
                                 kept); // an arrow, not the ">" of the next preset
        copyButton.setTooltip("Copy setting " + playing + " to " + kept);
        copyButton.setTitle(copyButton.getTooltip());
    }
}

void PresetBar::undo()
{
    if (loop == nullptr)
        return;
    loop->history.undo();
    updatePresetText();
    updateEditButtons();
}

void PresetBar::redo()
{
    if (loop == nullptr)
        return;
    loop->history.redo();
    updatePresetText();
    updateEditButtons();
}

void PresetBar::switchSetting()
{
    if (loop == nullptr)
        return;
    loop->switchSetting();
    updatePresetText();
    updateEditButtons();
}

void PresetBar::copyToOther()
{
    if (loop == nullptr)
        return;
    loop->copyToOther();
    updateEditButtons();
}

void PresetBar::resized()
{
    const int w = getWidth();
    const int a = w < 274 ? 90 : w < 394 ? w - 184 : 210;
    prevButton.setBounds(6, 4, 20, 18);
    presetButton.setBounds(28, 4, a, 18);
    nextButton.setBounds(28 + a + 2, 4, 20, 18);
    // In the free space after ">", clear of the window-size button at the bar's right end. Gaps wide enough for a
    // focus ring between neighbours.
    int x = nextButton.getRight() + 10;
    for (auto [button, width, gap] : { std::tuple { &undoButton, 40, 6 }, std::tuple { &redoButton, 40, 12 },
                                       std::tuple { &abButton, 20, 6 }, std::tuple { &copyButton, 40, 0 } })
    {
        button->setBounds(x, 4, width, 18);
        button->setVisible(loop != nullptr && x + width <= w - 56);
        x += width + gap;
    }
}

int PresetBar::currentIndex() const { return presetIndexMap().indexOf(&processor); }

juce::File PresetBar::folder() const { return userPresetFolder(processor.getName()); }

juce::String PresetBar::presetName() const
{
    const int cur = currentIndex();
    const auto& bank = presetsFor(processor.getName());
    const auto user = presetIndexMap().userPresetOf(&processor);
    if (user.isNotEmpty())
        // A preset renamed or deleted since keeps its values, not its name.
        return presetFile(folder(), user).existsAsFile() ? user : juce::String();
    if (cur == 0)
        return "Default";
    if (cur >= 1 && cur <= (int)bank.size())
        return juce::String::fromUTF8(bank[(size_t)cur - 1].name);
    return {};
}

void PresetBar::updatePresetText()
{
    auto text = presetName();
    if (loop != nullptr && loop->isNotAPreset())
        text = kNotAPreset;
    else if (text.isEmpty())
        text = juce::String::fromUTF8("Presets \xe2\x96\xbe");
    else if (loop != nullptr && loop->edited())
        text += kEditedMark;
    if (presetButton.getButtonText() != text)
        presetButton.setButtonText(text);
}

void PresetBar::rescanUserPresets() { userPresets = scanUserPresets(folder(), processor); }

juce::PopupMenu PresetBar::presetMenu() const
{
    const int cur = currentIndex();
    const auto& bank = presetsFor(processor.getName());
    jassert((int)bank.size() + 1 < kSaveAs);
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

void PresetBar::showPresetMenu()
{
    rescanUserPresets();
    updatePresetText(); // another instance may have renamed or deleted the chosen one
    presetMenu().showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&presetButton),
                               [safe = juce::Component::SafePointer<PresetBar>(this)](int result) {
                                   if (safe != nullptr)
                                       safe->menuItemChosen(result);
                               });
}

void PresetBar::menuItemChosen(int itemID)
{
    if (itemID >= kUserItems)
    {
        if (const auto k = (size_t)(itemID - kUserItems); k < userPresets.size())
            chooseUserPreset(userPresets[k]);
    }
    else if (itemID == kSaveAs)
        askToSave();
    else if (itemID == kRename)
        askToRename();
    else if (itemID == kDelete)
        askToDelete();
    else if (itemID == kShowFolder)
    {
        folder().createDirectory();
        folder().startAsProcess();
    }
    else if (itemID > 0 && itemID < kSaveAs)
        choosePreset(itemID - 1);
}

void PresetBar::choosePreset(int index)
{
    {
        // Every parameter the preset sets is one step, with the preset it came from.
        std::optional<EditHistory::Step> step;
        if (loop != nullptr)
            step.emplace(loop->history);
        presetIndexMap().set(&processor, index);
        applyPreset(processor, index, true);
        if (loop != nullptr)
            loop->presetChosen();
    }
    updatePresetText();
    updateEditButtons();
    // Set once more a moment later (a second reset only for "Default"), unless another choice came since: a
    // host may take a burst of changes made off its audio thread in its own time and hand an older value back
    // after the new one (one still on its way when the preset came), which would otherwise stay. Only the
    // preset's own values the second time: a second reset would undo what the user touched meanwhile. Not in an
    // LV2 host: there the plug-in ignores a late echo of an older value by itself, and a host that refuses the
    // writes (automation on Play) would hear the preset's values once more, a quarter of a second, before its own
    // won again.
    if (processor.wrapperType == juce::AudioProcessor::wrapperType_LV2)
        return;
    juce::Timer::callAfterDelay(350, [safe = juce::Component::SafePointer<PresetBar>(this), index] {
        if (safe == nullptr)
            return;
        if (presetIndexMap().indexOf(&safe->processor) != index)
            return;
        // The same preset once more is no step of the user's.
        if (safe->loop != nullptr)
            safe->loop->history.quietly([&] { applyPreset(safe->processor, index, index == 0); });
        else
            applyPreset(safe->processor, index, index == 0);
    });
}

void PresetBar::chooseUserPreset(const UserPreset& preset)
{
    if (preset.problem.isNotEmpty())
        return;
    {
        std::optional<EditHistory::Step> step;
        if (loop != nullptr)
            step.emplace(loop->history);
        presetIndexMap().setUserPreset(&processor, preset.name);
        applyUserPreset(processor, preset);
        if (loop != nullptr)
            loop->presetChosen();
    }
    updatePresetText();
    updateEditButtons();
}

void PresetBar::stepPreset(int direction)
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
// Gives the box the keys once it is on screen: a window that is not mapped yet cannot take them, and on X11
// it maps a moment after it is shown, so the first attempt alone lands only some of the time.
void takeKeysWhenShown(juce::Component::SafePointer<juce::AlertWindow> box, int triesLeft = 40)
{
    if (box == nullptr || triesLeft == 0)
        return;
    auto* field = box->getTextEditor("name");
    juce::Component& target = field != nullptr ? static_cast<juce::Component&>(*field) : *box;
    if (box->isShowing() && !target.hasKeyboardFocus(false))
    {
        box->toFront(true);
        target.grabKeyboardFocus();
    }
    if (!target.hasKeyboardFocus(false))
        juce::Timer::callAfterDelay(50, [box, triesLeft] { takeKeysWhenShown(box, triesLeft - 1); });
}

// Shows a box of the editor's as its dialog: in the editor's look, above the host's window, with the keys.
void show(juce::Component& owner, juce::AlertWindow* box, std::function<void(int)> done)
{
    box->setLookAndFeel(&owner.getLookAndFeel());
    keepAboveHost(*box, owner);
    box->enterModalState(true, juce::ModalCallbackFunction::create([done](int result) { done(result); }), true);
    takeKeysWhenShown(box);
}

// A one-line question with a text field for a preset's name; calls back with the text on OK. A name that cannot
// be a preset's says why under the field as it is typed, and OK waits for one that can.
void askForName(juce::Component& owner, const juce::String& title, const juce::String& message,
                const juce::String& prefill, std::function<void(juce::String)> done)
{
    auto* box = new juce::AlertWindow(title, message, juce::MessageBoxIconType::NoIcon, &owner);
    box->addTextEditor("name", prefill);
    auto* field = box->getTextEditor("name");
    // Ready to type over: the box hands the keys to the first in its focus order, else to the OK button.
    field->setExplicitFocusOrder(1);
    auto reason = std::make_shared<juce::Label>(); // unnamed: the box would show a name above it
    reason->setSize(field->getWidth(), 36);
    reason->setMinimumHorizontalScale(1.0f);
    reason->setJustificationType(juce::Justification::topLeft);
    reason->setColour(juce::Label::textColourId, juce::Colour(kOrange));
    box->addCustomComponent(reason.get());
    box->addButton("OK", 1, juce::KeyPress(juce::KeyPress::returnKey));
    box->addButton("Cancel", 0, juce::KeyPress(juce::KeyPress::escapeKey));
    auto check = [box, field, reason] {
        const auto trimmed = field->getText().trim();
        // Nothing typed yet is no mistake: OK alone waits.
        const auto problem = trimmed.isEmpty() ? juce::String() : presetNameProblem(trimmed);
        reason->setText(problem, juce::dontSendNotification);
        if (auto* ok = box->getButton("OK"))
            ok->setEnabled(trimmed.isNotEmpty() && problem.isEmpty());
    };
    field->onTextChange = check;
    field->onReturnKey = [box, field] {
        if (presetNameProblem(field->getText().trim()).isEmpty())
            box->exitModalState(1);
    };
    check();
    show(owner, box, [box, reason, done](int result) {
        if (result == 1)
            done(box->getTextEditorContents("name").trim());
    });
}

void tell(juce::Component& owner, const juce::String& title, const juce::String& message,
          std::function<void()> then = nullptr)
{
    auto* box = new juce::AlertWindow(title, message, juce::MessageBoxIconType::WarningIcon, &owner);
    box->addButton("OK", 1, juce::KeyPress(juce::KeyPress::returnKey), juce::KeyPress(juce::KeyPress::escapeKey));
    show(owner, box, [then](int) {
        if (then)
            then();
    });
}

void confirm(juce::Component& owner, const juce::String& title, const juce::String& message, const juce::String& yes,
             std::function<void()> then)
{
    auto* box = new juce::AlertWindow(title, message, juce::MessageBoxIconType::QuestionIcon, &owner);
    box->addButton(yes, 1, juce::KeyPress(juce::KeyPress::returnKey));
    box->addButton("Cancel", 0, juce::KeyPress(juce::KeyPress::escapeKey));
    show(owner, box, [then](int result) {
        if (result == 1)
            then();
    });
}
} // namespace

void PresetBar::askToSave(const juce::String& typed)
{
    const auto prefill = typed.isNotEmpty() ? typed : presetName();
    askForName(*this, "Save Preset", "Name of the new preset:", prefill,
               [safe = juce::Component::SafePointer<PresetBar>(this)](juce::String name) {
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
                       if (const auto saved = safe->saveAs(name); saved.failed())
                           tell(*safe, "Save Preset", saved.getErrorMessage());
                   };
                   if (presetFile(safe->folder(), name).existsAsFile())
                       confirm(*safe, "Save Preset", "A preset named \"" + name + "\" exists. Replace it?", "Replace",
                               save);
                   else
                       save();
               });
}

juce::Result PresetBar::saveAs(const juce::String& name)
{
    const auto saved = saveUserPreset(folder(), name, processor);
    if (saved.wasOk())
    {
        presetIndexMap().setUserPreset(&processor, name);
        if (loop != nullptr)
            loop->presetChosen();
        updatePresetText();
    }
    return saved;
}

void PresetBar::askToRename()
{
    const auto old = presetIndexMap().userPresetOf(&processor);
    askForName(*this, "Rename Preset", "New name for \"" + old + "\":", old,
               [safe = juce::Component::SafePointer<PresetBar>(this), old](juce::String name) {
                   if (safe == nullptr)
                       return;
                   if (const auto renamed = renameUserPreset(safe->folder(), old, name); renamed.failed())
                   {
                       tell(*safe, "Rename Preset", renamed.getErrorMessage());
                       return;
                   }
                   presetIndexMap().setUserPreset(&safe->processor, name);
                   safe->updatePresetText();
               });
}

void PresetBar::askToDelete()
{
    const auto name = presetIndexMap().userPresetOf(&processor);
    confirm(*this, "Delete Preset", "Delete the preset \"" + name + "\"?", "Delete",
            [safe = juce::Component::SafePointer<PresetBar>(this), name] {
                if (safe == nullptr)
                    return;
                if (const auto deleted = deleteUserPreset(safe->folder(), name); deleted.failed())
                    tell(*safe, "Delete Preset", deleted.getErrorMessage());
                safe->updatePresetText();
            });
}
} // namespace qx
