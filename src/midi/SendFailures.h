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

    /** "the MIDI device "Lumo MIDI 1" went away (it was unplugged or switched off)". */
    juce::String deviceWentAway (const juce::String& portName);

    /** Why sends stopped: that sentence for a device that went away, otherwise "the MIDI
        output stopped taking data". */
    juce::String whySendsStopped (MidiManager::SendResult result, const juce::String& lostPort);

    /** A run of dumps ("The bank", "The multis") stopped at item `failed`: what was not sent,
        why, what may not have arrived, and what to do. */
    juce::String runStoppedText (const juce::String& run,
                                 MidiManager::SendResult result,
                                 const MidiManager& manager,
                                 int failed,
                                 std::size_t messageSize,
                                 const juce::String& noun,
                                 const juce::String& nouns);
} // namespace sendfailure

/** Says when a send the user caused did not go out. A send that is the whole of what the user
    asked for (a commit that writes to Lumo, choosing a multi) is reported each time it fails;
    the sends that follow edits are reported once, then not again until one goes through, so
    a knob turned against a broken output raises one box, not one per movement. Sends dropped
    by design (no output chosen, a firmware update holding the line) are no failure; a device
    that went away is named. */
class SendFailureNotice
{
public:
    SendFailureNotice (UserNotifier& notifier, const MidiManager& manager, juce::String title);

    /** `what` says what did not happen, e.g. "Patch 5 of Lumo's Bank C could not be written". */
    void action (MidiManager::SendResult result, const juce::String& what);
    void edit (MidiManager::SendResult result);

private:
    UserNotifier& notifier;
    const MidiManager& manager;
    const juce::String title;
    bool editsFailing = false;
};
} // namespace lumo
