// "Lock for Explore": a right click on a parameter control offers to lock it, its page or every
// choice parameter; the lock set reaches the Explore operations, is remembered, and every
// control shows whether it is locked.

#include "PageDriving.h"
#include "support/DesktopMouse.h"
#include "support/ScriptedInteraction.h"
#include "catalogue/ParameterText.h"
#include "views/ExploreLockMenu.h"
#include "views/FilterAmpEditorPage.h"

#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace
{
/** A window holding an editor page, answering its controls' right clicks as the program's
    window does. */
struct LockHostWindow final : public juce::Component, public ExploreLockHost
{
    // The members are built in declaration order, so explore and page exist before menu takes a
    // reference to explore. The callback copies each lock set the menu reports into remembered as
    // text.
    LockHostWindow (EditingRig& rig, ScriptedInteraction& interaction)
        : explore (rig.edits), page (rig.edits), menu (explore, interaction, *this, [this] (const explore::LockSet& l) { remembered = l.toText(); })
    {
        addAndMakeVisible (page);
        setSize (790, 480);
        page.setBounds (getLocalBounds());
        menu.showAll();
    }

    // Page controls report their right clicks through ExploreLockHost. Forwarding them to menu.ask
    // is the only path by which a right click reaches the lock menu in these tests.
    void lockMenuAsked (juce::Component& control, int index) override { menu.ask (control, index); }

    ExploreEdits explore;
    FilterAmpEditorPage page;
    // This must stay declared after explore, because its constructor is handed explore.
    ExploreLockMenu menu;
    // Holds the last LockSet::toText the menu reported. Tests parse it back with LockSet::fromText
    // and expect the same set the Explore edits hold.
    juce::String remembered;
};

// This is the parameter index of filter 1's cutoff knob on this page.
constexpr int cutoffIndex = 52;

// Collects parameter indices by a depth-first walk, root before children. It takes every component
// for which lockableParameterOf gives 0 or more and skips those that give a negative value.
std::vector<int> lockablesUnder (juce::Component& root)
{
    std::vector<int> found;
    if (const auto index = lockableParameterOf (root); index >= 0)
        found.push_back (index);
    for (auto* child : root.getChildren())
        for (auto index : lockablesUnder (*child))
            found.push_back (index);
    return found;
}

// Counts each lockable component into checked. It is false if any of them shows a locked state
// different from what locks says.
bool allShowLocked (juce::Component& root, const explore::LockSet& locks, int& checked)
{
    bool ok = true;
    if (const auto index = lockableParameterOf (root); index >= 0)
    {
        ++checked;
        ok = showsLocked (root) == locks.isLocked (index);
    }
    for (auto* child : root.getChildren())
        ok = allShowLocked (*child, locks, checked) && ok;
    return ok;
}
} // namespace

TEST (ExploreLockMenu, ARightClickLocksAndUnlocksTheControlsParameterAndTheControlShowsIt)
{
    EditingRig rig;
    ScriptedInteraction interaction;
    LockHostWindow window (rig, interaction);
    auto& cutoff = *window.page.getKnob (cutoffIndex).slider;
    ASSERT_FALSE (window.explore.getLocks().isLocked (cutoffIndex));
    ASSERT_FALSE (showsLocked (cutoff));

    DesktopMouse mouse (window);
    // ScriptedInteraction answers the next menu from this queue, so the answer must be queued
    // before the click.
    interaction.menuAnswers.push_back (ExploreLockMenu::lockText);
    mouse.rightClick (cutoff, cutoff.getLocalBounds().getCentre());
    ASSERT_EQ (interaction.menus.size(), 1u);
    // Item 0 reads "Lock for Explore" because the parameter starts unlocked.
    EXPECT_EQ (interaction.menus.back()[0], "Lock for Explore");
    EXPECT_TRUE (window.explore.getLocks().isLocked (cutoffIndex));
    EXPECT_TRUE (showsLocked (cutoff));
    EXPECT_TRUE (window.remembered.contains (parameterName (cutoffIndex)));
    EXPECT_EQ (explore::LockSet::fromText (window.remembered), window.explore.getLocks()) << "what is remembered is what holds";
    EXPECT_FALSE (rig.history.canUndo()) << "a lock is no change of the sound";

    // The knob's own value box is part of the knob.
    interaction.menuAnswers.push_back (ExploreLockMenu::unlockText);
    // The test takes child 0 of the slider to be its value box. The click must resolve to the same
    // parameter index as the knob.
    auto* box = cutoff.getChildComponent (0);
    ASSERT_NE (box, nullptr);
    mouse.rightClick (*box, box->getLocalBounds().getCentre());
    EXPECT_EQ (interaction.menus.back()[0], "Unlock for Explore");
    EXPECT_FALSE (window.explore.getLocks().isLocked (cutoffIndex));
    EXPECT_FALSE (showsLocked (cutoff));

    // Dismissing the menu changes nothing.
    const auto before = window.explore.getLocks();
    // No answer is queued, so this menu gets no choice.
    mouse.rightClick (cutoff, cutoff.getLocalBounds().getCentre());
    EXPECT_EQ (window.explore.getLocks(), before);
}

TEST (ExploreLockMenu, APageOrEveryChoiceIsLockedInOneStepAndEveryControlShowsIt)
{
    EditingRig rig;
    ScriptedInteraction interaction;
    LockHostWindow window (rig, interaction);
    auto& cutoff = *window.page.getKnob (cutoffIndex).slider;
    DesktopMouse mouse (window);

    struct Case
    {
        const char* choice;
        std::function<bool (int index)> lockedAfter;
    };
    // The cases run in order on one window, with no reset between them. Unlock page expects
    // nothing locked only because the step before locked nothing beyond the page.
    const Case cases[] = {
        { ExploreLockMenu::lockPageText, [] (int index) { return findParameter (index)->isShownIn (filterAmpView); } },
        { ExploreLockMenu::unlockPageText, [] (int) { return false; } },
        { ExploreLockMenu::lockChoicesText, [] (int index) { return explore::kindOf (*findParameter (index)) == explore::ParameterKind::choice; } },
    };
    // Starts from an empty lock set, so the first case's expectation holds regardless of earlier
    // state.
    window.explore.setLocks ({});
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.choice);
        interaction.menuAnswers.push_back (c.choice);
        mouse.rightClick (cutoff, cutoff.getLocalBounds().getCentre());
        const auto& locks = window.explore.getLocks();
        // Only parameters that have a control on the page are checked here.
        for (const auto index : lockablesUnder (window.page))
            EXPECT_EQ (locks.isLocked (index), c.lockedAfter (index)) << parameterName (index);
        int checked = 0;
        EXPECT_TRUE (allShowLocked (window, locks, checked));
        // Guards against a walk that finds no lockable controls, which would make the check above
        // pass vacuously.
        EXPECT_GT (checked, 10);
    }
}
