#include "midi/SendFailures.h"

namespace lumo
{
namespace
{
    const juce::String outputStoppedText = "the MIDI output stopped taking data.";
    const juce::String checkText = "\n\nPlease check the MIDI connection and try again.";

    juce::String capitalised (const juce::String& text) { return text.substring (0, 1).toUpperCase() + text.substring (1); }
} // namespace

int sendfailure::firstMaybeLost (std::optional<int> waiting, int failed)
{
    if (! waiting.has_value())
        return 0;
    return juce::jlimit (0, failed, failed - *waiting);
}

juce::String sendfailure::stillWaitingSentence (std::optional<int> waiting, int failed, const juce::String& noun, const juce::String& nouns)
{
    if (failed <= 0)
        return {};
    if (! waiting.has_value())
        return "The last " + nouns + " sent before it may not have reached Lumo either: they may still have been waiting in the MIDI interface.";

    const auto first = firstMaybeLost (waiting, failed);
    if (first == failed)
        return {};
    if (first == failed - 1)
        return capitalised (noun) + " " + juce::String (first) + " was still waiting in the MIDI interface and may not have reached Lumo.";
    return capitalised (nouns) + " " + juce::String (first) + " to " + juce::String (failed - 1)
           + " were still waiting in the MIDI interface and may not have reached Lumo.";
}

SendFailureNotice::SendFailureNotice (UserNotifier& n, juce::String t) : notifier (n), title (std::move (t)) {}

void SendFailureNotice::action (MidiManager::SendResult result, const juce::String& what)
{
    if (result == MidiManager::SendResult::sent)
        editsFailing = false;
    if (result == MidiManager::SendResult::failed)
        notifier.warn (title, what + ": " + outputStoppedText + checkText);
}

void SendFailureNotice::edit (MidiManager::SendResult result)
{
    if (result == MidiManager::SendResult::sent)
        editsFailing = false;
    if (result != MidiManager::SendResult::failed || editsFailing)
        return;
    editsFailing = true;
    notifier.warn (title, "Edits are not reaching Lumo: " + outputStoppedText
                              + " They are kept here; this is said once, until something reaches Lumo again." + checkText);
}
} // namespace lumo
