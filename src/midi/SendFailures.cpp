/*
 * Builds the warnings shown when sends to the synthesizer fail. The sendfailure functions compose
 * sentences from the manager's result, its last lost port and, for runs of dumps, how many
 * messages the interface still held; SendFailureNotice hands each failure to the notifier, warning
 * on every failed action but only once per streak of failed edits.
 */
#include "midi/SendFailures.h"

namespace lumo
{
namespace
{
    const juce::String outputStoppedText = "the MIDI output stopped taking data";
    const juce::String checkText = "\n\nPlease check the MIDI connection and try again.";

    juce::String capitalised (const juce::String& text) { return text.substring (0, 1).toUpperCase() + text.substring (1); }
} // namespace

// Counts back from failed: failed 10 with 3 waiting gives 7, so items 7 to 9 may be lost; jlimit
// keeps the result in 0..failed when waiting is negative or larger than failed.
int sendfailure::firstMaybeLost (std::optional<int> waiting, int failed)
{
    if (! waiting.has_value())
        return 0;
    return juce::jlimit (0, failed, failed - *waiting);
}

juce::String sendfailure::stillWaitingSentence (std::optional<int> waiting, int failed, const juce::String& noun, const juce::String& nouns)
{
    // A run that failed at item 0 had nothing sent before it.
    if (failed <= 0)
        return {};
    if (! waiting.has_value())
        return "The last " + nouns + " sent before it may not have reached Lumo either: they may still have been waiting in the MIDI interface.";

    const auto first = firstMaybeLost (waiting, failed);
    // first equal to failed means nothing was waiting; one less names a single item, so failed 10
    // with 1 waiting gives "Patch 9 was still waiting…".
    if (first == failed)
        return {};
    if (first == failed - 1)
        return capitalised (noun) + " " + juce::String (first) + " was still waiting in the MIDI interface and may not have reached Lumo.";
    return capitalised (nouns) + " " + juce::String (first) + " to " + juce::String (failed - 1)
           + " were still waiting in the MIDI interface and may not have reached Lumo.";
}

juce::String sendfailure::deviceWentAway (const juce::String& portName)
{
    return "the MIDI device \"" + portName + "\" went away (it was unplugged or switched off)";
}

juce::String sendfailure::whySendsStopped (MidiManager::SendResult result, const juce::String& lostPort)
{
    return result == MidiManager::SendResult::deviceGone ? deviceWentAway (lostPort) : outputStoppedText;
}

juce::String sendfailure::runStoppedText (const juce::String& run,
                                          MidiManager::SendResult result,
                                          const MidiManager& manager,
                                          int failed,
                                          std::size_t messageSize,
                                          const juce::String& noun,
                                          const juce::String& nouns)
{
    const bool gone = result == MidiManager::SendResult::deviceGone;
    // What a device that went away still held is lost with it.
    const auto waiting = gone ? std::optional<int>() : manager.messagesWaitingAfterFailure (messageSize);
    const auto waitingText = stillWaitingSentence (waiting, failed, noun, nouns);
    // For run "The bank", failed 5 and an output that stopped: "The bank could not be sent
    // completely: the MIDI output stopped taking data at patch 5, so patches 5 to 127 were not
    // sent.", then the waiting sentence and "send the bank again.".
    return run + " could not be sent completely: " + whySendsStopped (result, manager.getLastLostPort()) + " at " + noun + " "
           + juce::String (failed) + ", so " + nouns + " " + juce::String (failed) + " to 127 were not sent."
           + (waitingText.isEmpty() ? juce::String() : " " + waitingText)
           + (gone ? "\n\nPlease connect Lumo again and send " : "\n\nPlease check the MIDI connection and send ") + run.toLowerCase() + " again.";
}

SendFailureNotice::SendFailureNotice (UserNotifier& n, const MidiManager& m, juce::String t) : notifier (n), manager (m), title (std::move (t)) {}

void SendFailureNotice::action (MidiManager::SendResult result, const juce::String& what)
{
    // A sent action also ends an edit streak, so the next failed edit is reported again.
    if (result == MidiManager::SendResult::sent)
        editsFailing = false;
    if (MidiManager::isFailure (result))
        notifier.warn (title, what + ": " + sendfailure::whySendsStopped (result, manager.getLastLostPort()) + "." + checkText);
}

void SendFailureNotice::edit (MidiManager::SendResult result)
{
    if (result == MidiManager::SendResult::sent)
        editsFailing = false;
    // Results isFailure rejects never warn, and a streak already reported stays silent until a
    // send goes through.
    if (! MidiManager::isFailure (result) || editsFailing)
        return;
    editsFailing = true;
    notifier.warn (title, "Edits are not reaching Lumo: " + sendfailure::whySendsStopped (result, manager.getLastLostPort())
                              + ". They are kept here; this is said once, until something reaches Lumo again." + checkText);
}
} // namespace lumo
