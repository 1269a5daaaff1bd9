/*
 * Gives a menu its look, then hands it to the hook if one is set, else opens it without waiting.
 */
#include "shared/editor/ContextMenu.h"

namespace qx
{
void ContextMenu::show(juce::PopupMenu menu, juce::Component& target, juce::LookAndFeel* look)
{
    menu.setLookAndFeel(look != nullptr ? look : &target.getLookAndFeel());
    if (shown)
    {
        shown(menu, target);
        return;
    }
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&target).withMousePosition());
}
} // namespace qx
