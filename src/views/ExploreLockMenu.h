#pragma once

#include "views/ExploreEdits.h"
#include "views/ExploreLockMarks.h"
#include "views/UserInteraction.h"

#include <functional>

namespace lumo
{
/** The menu a right click on a parameter control brings up: "Lock for Explore" (or "Unlock
    for Explore") for that parameter, its whole page at once, or every choice parameter at
    once. The new lock set goes to the Explore operations, is remembered, and every control
    under `root` shows it. */
class ExploreLockMenu
{
public:
    static constexpr const char* lockText = "Lock for Explore";
    static constexpr const char* unlockText = "Unlock for Explore";
    static constexpr const char* lockPageText = "Lock This Page for Explore";
    static constexpr const char* unlockPageText = "Unlock This Page for Explore";
    static constexpr const char* lockChoicesText = "Lock Every Choice Parameter";
    static constexpr const char* unlockChoicesText = "Unlock Every Choice Parameter";

    using Remember = std::function<void (const explore::LockSet&)>;

    ExploreLockMenu (ExploreEdits& explore, UserInteraction& interaction, juce::Component& root, Remember remember);

    /** Offers the menu for the parameter's control and does what the user chose. */
    void ask (juce::Component& control, int parameterIndex);

    /** Every control under the root shows the lock set as it is. */
    void showAll();

    /** The editor page a control is on, as the catalogue names its view. */
    static ParameterView pageOf (const juce::Component& control, int parameterIndex);

private:
    ExploreEdits& explore;
    UserInteraction& interaction;
    juce::Component& root;
    Remember remember;
};
} // namespace lumo
