/*
 * Tags parameter controls with their patch-parameter index, listens for the right click that opens
 * the lock menu, and redraws tagged controls as locked or unlocked. All state lives in each
 * control's property set: the parameter index, whether the control shows locked, the tooltip it
 * had before locking and, for each colour id, the colour it had before. showLock saves these
 * before overriding them and restores them on unlock. It returns early when nothing changed, so
 * repeated showLocks passes never overwrite the saved originals with the lock's own colour.
 */
#include "views/ExploreLockMarks.h"

namespace lumo
{
namespace
{
    const juce::Identifier parameterProperty ("lumoExploreParameter");
    const juce::Identifier lockedProperty ("lumoExploreLocked");
    const juce::Identifier tooltipProperty ("lumoTooltipUnlocked");
    constexpr const char* lockedNote = "Locked for Explore: the Explore operations leave it as it is (right click to unlock)";

    /** The colours of a control that its lock's mark takes over. */
    std::vector<int> markedColourIds (const juce::Component& control)
    {
        if (dynamic_cast<const juce::Slider*> (&control) != nullptr)
            // The thumb keeps its colour, so that the value still reads at a glance.
            return { juce::Slider::rotarySliderFillColourId, juce::Slider::trackColourId, juce::Slider::textBoxOutlineColourId };
        if (dynamic_cast<const juce::ComboBox*> (&control) != nullptr)
            return { juce::ComboBox::outlineColourId, juce::ComboBox::arrowColourId };
        if (dynamic_cast<const juce::TextEditor*> (&control) != nullptr)
            return { juce::TextEditor::outlineColourId, juce::TextEditor::focusedOutlineColourId };
        if (dynamic_cast<const juce::ToggleButton*> (&control) != nullptr)
            return { juce::ToggleButton::tickColourId, juce::ToggleButton::tickDisabledColourId, juce::ToggleButton::textColourId };
        return {};
    }

    // One property per colour id, e.g. id 0x1f gives the key "lumoUnlockedColour1f".
    juce::Identifier keptColourKey (int id) { return juce::Identifier ("lumoUnlockedColour" + juce::String::toHexString (id)); }

    /** A locked control is drawn in the lock's colour (its own colours kept to come back). */
    void markColours (juce::Component& control, bool locked)
    {
        for (const auto id : markedColourIds (control))
        {
            const auto key = keptColourKey (id);
            if (locked)
            {
                // An empty string records that the control had no colour of its own for this id,
                // so unlocking removes the colour instead of fixing an inherited one in place.
                control.getProperties().set (key, control.isColourSpecified (id) ? control.findColour (id).toString() : juce::String());
                control.setColour (id, juce::Colour (lockColour));
            }
            else
            {
                const auto kept = control.getProperties()[key].toString();
                // An empty value means no colour was set before locking; removing the colour lets
                // the inherited colour apply again.
                if (kept.isEmpty())
                    control.removeColour (id);
                else
                    control.setColour (id, juce::Colour::fromString (kept));
                control.getProperties().remove (key);
            }
        }
    }

    void showLock (juce::Component& control, bool locked)
    {
        // This early return keeps the saved colours and tooltip from being replaced by the lock's
        // own when locks are shown again.
        if (showsLocked (control) == locked)
            return;
        control.getProperties().set (lockedProperty, locked);
        auto* tooltipClient = dynamic_cast<juce::SettableTooltipClient*> (&control);
        markColours (control, locked);
        if (locked)
        {
            if (tooltipClient != nullptr)
            {
                // The earlier tooltip is kept in a property and given back on unlock.
                control.getProperties().set (tooltipProperty, tooltipClient->getTooltip());
                tooltipClient->setTooltip (lockedNote);
            }
        }
        else
        {
            if (tooltipClient != nullptr)
                tooltipClient->setTooltip (control.getProperties()[tooltipProperty].toString());
        }
        control.repaint();
    }

} // namespace

void ExploreLockMenuListener::mouseDown (const juce::MouseEvent& e)
{
    // Only a popup-menu click, such as a right click, counts.
    if (! e.mods.isPopupMenu())
        return;
    // Walks up from the clicked component, because the listener also gets clicks on children such
    // as a slider's text box. The first tagged ancestor decides, and the walk stops there even
    // when no host encloses it.
    for (auto* c = e.eventComponent; c != nullptr; c = c->getParentComponent())
        if (const auto index = lockableParameterOf (*c); index >= 0)
        {
            if (auto* host = c->findParentComponentOfClass<ExploreLockHost>())
                host->lockMenuAsked (*c, index);
            return;
        }
}

void ExploreLockMenuListener::tag (juce::Component& control, int index)
{
    control.getProperties().set (parameterProperty, index);
    // The listener is added with nested children included, so clicks on the control's children
    // also reach mouseDown.
    control.addMouseListener (this, true);
}

int lockableParameterOf (const juce::Component& control)
{
    const auto& value = control.getProperties()[parameterProperty];
    // A missing property reads as void, which gives -1.
    return value.isVoid() ? -1 : (int) value;
}

// A missing property converts to false.
bool showsLocked (const juce::Component& control) { return (bool) control.getProperties()[lockedProperty]; }

void showLocks (juce::Component& root, const explore::LockSet& locks)
{
    // The root itself is checked first, then every descendant, depth first.
    if (const auto index = lockableParameterOf (root); index >= 0)
        showLock (root, locks.isLocked (index));
    for (auto* child : root.getChildren())
        showLocks (*child, locks);
}
} // namespace lumo
