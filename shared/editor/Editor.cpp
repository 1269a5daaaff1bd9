/*
 * Builds a parameter panel from short layout strings. The constructor first counts the cells to
 * settle the columns, then walks the strings with a running row and column, while addParameterItem
 * strips an item's markers and adds its control. The tab order and the panel's size come after the
 * walk, as they depend on the controls and the final row. setHelp and controlFor find controls
 * later by parameter ID.
 */
#include "shared/editor/Editor.h"

#include <BinaryData.h>

namespace qx
{
namespace
{
constexpr int kPitch = 104;
constexpr int kRowHeight = 126;
} // namespace

Editor::Editor(juce::AudioProcessor& owner, juce::AudioProcessorValueTreeState& parameterTree,
               const juce::StringArray& layout, const juce::String& titleText, const juce::String& caption,
               std::function<float()> source, float fullScale, std::function<juce::String()> text)
    : juce::AudioProcessorEditor(owner), title(titleText), meterCaption(caption), meterSource(std::move(source)),
      meterText(std::move(text)), meterFullScale(fullScale), tree(parameterTree)
{
    setLookAndFeel(&look);
    setMouseClickGrabsKeyboardFocus(false);
    linkField.addListener(this);
    logo = juce::ImageCache::getFromMemory(BinaryData::logo_png, BinaryData::logo_pngSize);

    // Headers and the bypass take no cell, while a blank "_" does. One counted item gives 1
    // column, four give 4 and nine give 6.
    int counted = 0;
    for (const auto& item : layout)
        if (!item.startsWith("#") && !item.startsWith("!"))
            ++counted;
    columns = counted < 2 ? 1 : std::min(counted, 6);

    int rowY = 0, column = 0, rowHeight = kRowHeight;
    auto advance = [&] {
        if (++column == columns)
        {
            rowY += rowHeight;
            column = 0;
            // A fader may have raised the height for the row just finished.
            rowHeight = kRowHeight;
        }
    };

    for (const auto& item : layout)
    {
        if (item.startsWith("#"))
        {
            // Closes a part-filled row; after a full one, advance has already moved down and
            // column is 0.
            if (column > 0)
            {
                rowY += rowHeight;
                rowHeight = kRowHeight;
            }
            column = 0;
            if (rowY > 0 || !sections.empty())
                rowY += 10;
            sections.push_back({ item.substring(1), rowY });
            rowY += 30;
        }
        else if (item.startsWith("!"))
            makeBypassButton(item.substring(1));
        else if (item == "_")
            advance();
        else if (item.startsWith("*"))
        {
            const auto rest = item.substring(1);
            // "*Reset:a,b" gives the text "Reset" and the IDs a and b; without a colon the list is
            // empty.
            const bool hasIds = rest.containsChar(':');
            auto* c = controls.add(new Control());
            c->gridX = column * kPitch;
            c->gridY = rowY;
            makeResetButton(*c, hasIds ? rest.upToFirstOccurrenceOf(":", false, false) : rest,
                            hasIds
                                ? juce::StringArray::fromTokens(rest.fromFirstOccurrenceOf(":", false, false), ",", "")
                                : juce::StringArray());
            advance();
        }
        else
        {
            addParameterItem(item, column, rowY, rowHeight);
            advance();
        }
    }
    if (column > 0)
        rowY += rowHeight;
    orderForKeyboard();
    meterElement.setTitle(meterCaption + " level");
    addAndMakeVisible(meterElement);

    if (std::getenv("QX_NEON") != nullptr)
    {
        setNeonBackdrop(false);
        repaint();
    }
    // Six plain cells make one row: 6 * 104 + 260 = 884 wide, while 126 + 56 = 182 is raised to
    // the minimum height of 220.
    setBounds(getX(), getY(), columns * kPitch + 260, std::max(220, rowY + (groups.empty() ? 0 : 7) + 56));
    startTimer(33);
}

Editor::~Editor()
{
    stopTimer();
    // look is a member and is destroyed before the Component base, which must not keep pointing to
    // it.
    setLookAndFeel(nullptr);
}

std::vector<juce::Component*> Editor::partsOf(const Control& c)
{
    std::vector<juce::Component*> parts;
    for (juce::Component* part :
         { (juce::Component*)c.knob.get(), (juce::Component*)c.combo.get(), (juce::Component*)c.button.get() })
        if (part != nullptr)
            parts.push_back(part);
    return parts;
}

// Tab goes through the cells as a reader reads them, row by row, each knob before its switch, then to the bypass.
void Editor::orderForKeyboard()
{
    int order = 0;
    for (auto* c : controls)
        for (auto* part : partsOf(*c))
            part->setExplicitFocusOrder(++order);
    if (bypassButton != nullptr)
        bypassButton->setExplicitFocusOrder(++order);
}

void Editor::setHelp(const juce::String& paramID, const juce::String& text)
{
    for (auto* c : controls)
    {
        if (c->paramID == paramID)
        {
            for (juce::SettableTooltipClient* part :
                 { (juce::SettableTooltipClient*)c->knob.get(), (juce::SettableTooltipClient*)c->combo.get() })
                if (part != nullptr)
                    part->setTooltip(text);
            // A link button belongs to linkParam, so it gets its help below and not under the
            // knob's ID.
            if (c->button != nullptr && !c->hasLinkButton)
                c->button->setTooltip(text);
        }
        if (c->hasLinkButton && c->linkParam->getParameterID() == paramID)
            c->button->setTooltip(text);
    }
    if (bypassButton != nullptr && paramID == bypassID)
        bypassButton->setTooltip(text);
}

Editor::Control* Editor::controlFor(const juce::String& paramID) const
{
    for (auto* c : controls)
        if (c->paramID == paramID)
            return c;
    return nullptr;
}

// Markers come off from the outside in, so their order in the string matters: "[|gain>link]" opens
// and closes a group, has the prefix "|", the parameter gain and the link ID link. The caller
// moves on a cell even when no control is added.
void Editor::addParameterItem(juce::String item, int column, int rowY, int& rowHeight)
{
    if (item.startsWith("["))
    {
        item = item.substring(1);
        groupOpen = true;
        // First and last control index, both set to the control about to be added: with three
        // controls present, "[a" and "b]" start at (3, 3) and end at (3, 4).
        groups.emplace_back(controls.size(), controls.size());
    }
    bool closes = false;
    if (item.endsWith("]"))
    {
        item = item.length() < 2 ? juce::String() : item.dropLastCharacters(1);
        closes = true;
    }
    juce::String prefix;
    if (item.startsWith("=") || item.startsWith("~") || item.startsWith("|") || item.startsWith("?"))
    {
        prefix = item.substring(0, 1);
        item = item.substring(1);
    }
    juce::String linkID;
    if (item.containsChar('>'))
    {
        linkID = item.fromFirstOccurrenceOf(">", false, false);
        item = item.upToFirstOccurrenceOf(">", false, false);
    }

    auto* param = tree.getParameter(item);
    // The closing bracket still counts here, or the group would run on into later items.
    if (param == nullptr)
    {
        // An unknown ID leaves its cell empty.
        if (closes)
            groupOpen = false;
        return;
    }

    auto* c = controls.add(new Control());
    c->gridX = column * kPitch;
    c->gridY = rowY;
    c->paramID = item;
    if (groupOpen)
    {
        c->grouped = true;
        groups.back().second = controls.size() - 1;
    }
    if (closes)
        groupOpen = false;
    // One tall cell raises its whole row, which the constructor learns through rowHeight. The gap
    // below stays 4 pixels, 210 - 206 as 126 - 122.
    if (prefix == "|")
    {
        c->cellHeight = 206;
        rowHeight = 210;
    }

    c->label.setText(param->getName(64), juce::dontSendNotification);
    c->label.setJustificationType(juce::Justification::centred);
    c->label.setFont(juce::Font(juce::FontOptions(13.0f)));
    addAndMakeVisible(c->label);
    // Must come before the titles, which are given to the parts it makes; a title already set is
    // kept.
    makeControl(*c, prefix, linkID);
    // Screen readers name each control by its label; a switch by its own parameter's name.
    for (auto* part : partsOf(*c))
        if (part->getTitle().isEmpty())
            part->setTitle(c->label.getText());
}
} // namespace qx
