/*
 * Builds the right-click lock menu for a parameter control and applies the chosen change to a copy
 * of the Explore lock set. The copy then goes back to ExploreEdits, to the optional Remember
 * callback, and to every tagged control under root. pageOf decides which view a page-wide lock
 * covers. For a control inside a PatchEditorPage it is the patch view. Otherwise it is the
 * lowest-bit view listed for the parameter, leaving out the patch view.
 */
#include "views/ExploreLockMenu.h"

#include "views/PatchEditorPage.h"

namespace lumo
{
ExploreLockMenu::ExploreLockMenu (ExploreEdits& e, UserInteraction& i, juce::Component& r, Remember rem)
    : explore (e), interaction (i), root (r), remember (std::move (rem))
{
}

ParameterView ExploreLockMenu::pageOf (const juce::Component& control, int index)
{
    if (control.findParentComponentOfClass<PatchEditorPage>() != nullptr)
        return patchView;
    // A synthesis page: the first view besides the patch page's that shows the parameter.
    const auto* info = findParameter (index);
    // The patch view's bit is masked out, so a parameter shown on the patch page and on another
    // view is placed by the other view; an unknown parameter gives no bits.
    const auto views = info != nullptr ? (ParameterViews) (info->views & ~(ParameterViews) patchView) : (ParameterViews) 0;
    for (ParameterViews bit = 1; bit != 0; bit = (ParameterViews) (bit << 1))
        if ((views & bit) != 0)
            return (ParameterView) bit;
    // Falls back to the patch view when the parameter is unknown or appears on no other view.
    return patchView;
}

void ExploreLockMenu::ask (juce::Component& control, int index)
{
    const auto* info = findParameter (index);
    if (info == nullptr)
        return;
    auto locks = explore.getLocks();
    const bool locked = locks.isLocked (index);
    // The first item offers the opposite of the parameter's current state; the page items and the
    // choice items are offered both ways.
    const juce::StringArray items { locked ? unlockText : lockText, {}, lockPageText, unlockPageText, {}, lockChoicesText, unlockChoicesText };
    // StringArray's operator[] gives an empty string for an out-of-range index, so a dismissed
    // menu, or a pick of an empty entry, ends here with nothing changed.
    const auto chosen = items[interaction.chooseFromMenu (items)];
    if (chosen.isEmpty())
        return;

    if (chosen == lockText || chosen == unlockText)
    {
        // The name's 22 bytes are one parameter; any other control stands for its one byte.
        const bool isName = index >= PatchRecord::nameOffset && index < PatchRecord::nameOffset + PatchRecord::nameLength;
        if (isName)
            for (int i = 0; i < PatchRecord::nameLength; ++i)
                locks.setLocked (PatchRecord::nameOffset + i, ! locked);
        else
            locks.setLocked (index, ! locked);
    }
    else if (chosen == lockPageText || chosen == unlockPageText)
        locks.setPageLocked (pageOf (control, index), chosen == lockPageText);
    else
        locks.setChoicesLocked (chosen == lockChoicesText);

    // The edited copy takes effect only here, after a choice was made.
    explore.setLocks (locks);
    if (remember)
        remember (locks);
    showAll();
}

void ExploreLockMenu::showAll() { showLocks (root, explore.getLocks()); }
} // namespace lumo
