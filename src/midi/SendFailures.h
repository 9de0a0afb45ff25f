#pragma once

#include "common/UserNotifier.h"
#include "midi/MidiManager.h"

#include <optional>

namespace lumo
{
/** What the user is told when something sent to the synthesizer did not go out. */
namespace sendfailure
{
    /** The sentence that follows "…were not sent." after a run of dumps stopped at item
        `failed`: which of the items before it may not have reached Lumo, since they were
        still waiting in the MIDI interface (`waiting` of them, or an unknown number). Empty
        when none was. `noun` and `nouns` name the items ("patch", "patches"). */
    juce::String stillWaitingSentence (std::optional<int> waiting, int failed, const juce::String& noun, const juce::String& nouns);

    /** The first of the items sent before item `failed` that may not have reached Lumo
        (`failed` itself when none may be missing; 0 when it cannot be told). */
    int firstMaybeLost (std::optional<int> waiting, int failed);
} // namespace sendfailure

/** Says when a send the user caused did not go out. A send that is the whole of what the user
    asked for (a commit that writes to Lumo, choosing a multi) is reported each time it fails;
    the sends that follow edits are reported once, then not again until one goes through, so
    a knob turned against a broken output raises one box, not one per movement. Sends dropped
    by design (no output chosen, a firmware update holding the line) are no failure. */
class SendFailureNotice
{
public:
    SendFailureNotice (UserNotifier& notifier, juce::String title);

    /** `what` says what did not happen, e.g. "Patch 5 of Lumo's Bank C could not be written". */
    void action (MidiManager::SendResult result, const juce::String& what);
    void edit (MidiManager::SendResult result);

private:
    UserNotifier& notifier;
    const juce::String title;
    bool editsFailing = false;
};
} // namespace lumo
