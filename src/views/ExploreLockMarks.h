#pragma once

#include "explore/LockSet.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace lumo
{
/** "Lock for Explore" on the parameter controls. Each control bound to a patch parameter is
    tagged with its index (ExploreLockMenuListener); a right click on it asks the nearest enclosing
    ExploreLockHost (the window) to offer the lock menu, and `showLocks` marks every tagged
    control of a component tree that the lock set holds: the control is drawn in the lock's colour,
    and its tooltip says so. Tagging keeps the pages free of any link
    to the Explore operations: a page built without a host simply offers no menu. */
class ExploreLockHost
{
public:
    virtual ~ExploreLockHost() = default;
    /** The user asked for the lock menu of the parameter's control. */
    virtual void lockMenuAsked (juce::Component& control, int parameterIndex) = 0;
};

/** Listens to the tagged controls of a page for the right click that asks for the lock menu.
    The page's controls are destroyed with it, right after it: no event reaches it then. */
class ExploreLockMenuListener final : public juce::MouseListener
{
public:
    /** Marks `control` as standing for patch parameter `index`, and listens to it (and its
        children: a slider's text box) for the lock menu. */
    void tag (juce::Component& control, int index);

    void mouseDown (const juce::MouseEvent& e) override;
};

/** The parameter a tagged control stands for; -1 for any other component. */
int lockableParameterOf (const juce::Component& control);

/** Shows on every tagged control under `root` (itself included) whether its parameter is
    locked. */
void showLocks (juce::Component& root, const explore::LockSet& locks);

/** Whether the control shows itself locked now. */
bool showsLocked (const juce::Component& control);

/** The colour of a lock's mark. */
constexpr juce::uint32 lockColour = 0xFFD9534F;
} // namespace lumo
