// Choosing the MIDI manager's ports by name, and following them as they come and go.

#include "midi/MidiManager.h"
#include "midi/PortNames.h"

namespace lumo
{
namespace
{
    // Returns the names in `now` that `before` lacks, in the order of `now`; for example, now
    // {"A","B","C"} against before {"B"} gives {"A","C"}.
    juce::StringArray newNames (const juce::StringArray& now, const juce::StringArray& before)
    {
        juce::StringArray added;
        for (const auto& name : now)
            if (! before.contains (name))
                added.add (name);
        return added;
    }
} // namespace

// Inputs -------------------------------------------------------------------------------------------

void MidiManager::attach (InputRole& role)
{
    // An empty choice never reaches attachInput. The delivering name is cleared first, so a failed
    // attach leaves nothing for deliveries to match against.
    role.connected = role.chosen.isNotEmpty() && ports->attachInput (role.chosen, *this);
    role.deliveringName.reset();
    if (role.connected)
        role.deliveringName = role.chosen;
}

// Whatever happens to the port, the role always ends up marked not connected with no delivering
// name.
void MidiManager::detach (InputRole& role, const InputRole& other)
{
    // The same port in both roles (possible only by position) keeps delivering to the other.
    if (role.connected && ! (other.connected && other.chosen == role.chosen))
        ports->detachInput (role.chosen, *this);
    role.connected = false;
    role.deliveringName.reset();
}

void MidiManager::chooseInput (InputRole& role, const InputRole& other, const juce::String& name)
{
    // The port chosen before stays open, but its messages stop reaching this manager.
    detach (role, other);
    // This must follow detach, which needs the old name to release the port.
    role.chosen = name;
    attach (role);
    knownInputs = ports->getInputNames();
    tellListeners (&Listener::midiPortsChanged);
}

void MidiManager::chooseMainInput (const juce::String& name) { chooseInput (mainInput, thruInput, name); }
void MidiManager::chooseThruInput (const juce::String& name) { chooseInput (thruInput, mainInput, name); }

void MidiManager::selectMainInput (int index)
{
    // Index 0 or below chooses none, and an index past the end gets an empty string from the
    // array, which also chooses none; with inputs {"A","B"}, index 2 chooses "B".
    const auto names = ports->getInputNames();
    chooseMainInput (index > 0 ? names[index - 1] : juce::String());
}

void MidiManager::selectThruInput (int index)
{
    const auto names = ports->getInputNames();
    chooseThruInput (index > 0 ? names[index - 1] : juce::String());
}

// The output ---------------------------------------------------------------------------------------

void MidiManager::releaseOutput()
{
    // Listeners get their last word only when an output is open and not known to be gone.
    if (hasOutput())
        tellListeners (&Listener::midiOutputReleasing);
}

// The port system's reason is copied even on success, so the caller sees an empty problem exactly
// when there is none to report.
bool MidiManager::openChosenOutput (juce::String& problem)
{
    auto opening = ports->openOutput (chosenOutput);
    problem = opening.problem;
    if (opening.port == nullptr)
        return false;

    // The port, its name and the flags change together under the output lock, so a sender never
    // sees a new port with an old name.
    const juce::ScopedLock sl (outputLock);
    output = std::move (opening.port);
    outputName = chosenOutput;
    outputGone = false;
    outputOpen = true;
    ++outputGeneration;
    return true;
}

juce::Result MidiManager::chooseOutput (const juce::String& name)
{
    // This runs before closeOutput, so listeners can still send through the old output.
    releaseOutput();
    closeOutput();
    chosenOutput = name;
    // A fresh choice forgets earlier failed attempts, so the first try of the new port is
    // immediate.
    outputRetry.reset();
    retryTimer.stopTimer();
    knownOutputs = ports->getOutputNames();

    juce::String problem;
    const bool opened = name.isNotEmpty() && openChosenOutput (problem);
    if (! opened && problem.isNotEmpty())
        chosenOutput.clear(); // it is there, but will not open: nothing is chosen

    tellListeners (&Listener::midiPortsChanged);
    return problem.isEmpty() ? juce::Result::ok() : juce::Result::fail (problem);
}

juce::Result MidiManager::openOutput (int position)
{
    const auto names = ports->getOutputNames();
    // A negative position or one past the end yields an empty name, which only closes. With three
    // outputs, position 5 reaches chooseOutput(""), which returns ok, and then fails below because
    // none is open.
    const auto name = juce::isPositiveAndBelow (position, names.size()) ? names[position] : juce::String();
    const auto chosen = chooseOutput (name);
    if (chosen.failed() || position < 0 || hasOutput())
        return chosen;
    return juce::Result::fail ("it could not be opened");
}

// Following ----------------------------------------------------------------------------------------

void MidiManager::followPortChanges (bool openLumoPorts)
{
    // The flag is updated on every call, but the port system is subscribed only once.
    openArrivingLumoPorts = openLumoPorts;
    if (following)
        return;
    following = true;
    juce::WeakReference<MidiManager> self (this);
    ports->followChanges ([self] {
        if (auto* manager = self.get())
            manager->refreshPorts();
    });
}

// Returns whether the role's connection state changed.
bool MidiManager::refreshInput (InputRole& role, const InputRole& other, bool isMain)
{
    if (role.chosen.isEmpty())
        return false;

    const bool wasConnected = role.connected;
    // This reads knownInputs, which refreshPorts replaces before it calls here. Only the main
    // input's disappearance counts as a loss.
    if (! knownInputs.contains (role.chosen))
    {
        if (! wasConnected)
            return false;
        detach (role, other);
        if (isMain)
            recordLoss (role.chosen);
        return true;
    }

    // Attaching again reaches the port as it is now, should it have gone and come back since.
    attach (role);
    return role.connected != wasConnected;
}

bool MidiManager::refreshOutput()
{
    const bool listed = knownOutputs.contains (chosenOutput);

    if (outputOpen.load())
    {
        // exchange makes only the first look that finds the port unlisted record the loss during
        // one transfer.
        if (transferRunning.load())
        {
            // The transfer's thread writes to the output: it is only told, and the output is
            // closed once the line is released (endTransfer looks again).
            if (! listed && ! outputGone.exchange (true))
            {
                recordLoss (chosenOutput);
                return true;
            }
            return false;
        }

        bool gone = outputGone.load() || ! listed;
        if (! gone)
        {
            const juce::ScopedLock sl (outputLock);
            gone = output != nullptr && output->hasGone();
        }
        if (! gone)
            return false;

        // Nothing can reach it any more: closed without a last word.
        if (! outputGone.load())
            recordLoss (chosenOutput);
        closeOutput();
        // A port that is still listed but has gone falls through to tryChosenOutput, subject to
        // the retry schedule.
        if (! listed)
        {
            outputRetry.reset();
            return true;
        }
    }

    return tryChosenOutput();
}

bool MidiManager::tryChosenOutput()
{
    // No attempt is made while a transfer holds the line; endTransfer triggers a fresh look
    // afterwards.
    if (chosenOutput.isEmpty() || transferRunning.load())
        return false;
    if (! knownOutputs.contains (chosenOutput))
    {
        // When it comes back it may be another device, or free: tried at once.
        outputRetry.reset();
        retryTimer.stopTimer();
        return false;
    }

    const auto now = juce::Time::getMillisecondCounterHiRes();
    if (! outputRetry.isDue (now))
        return false;

    juce::String problem;
    if (openChosenOutput (problem))
    {
        outputRetry.reset();
        return true;
    }
    // Only a failure with a reason schedules a retry. The wait is at least 1 ms, so 0.4 ms rounds
    // to 0 and becomes 1.
    if (problem.isNotEmpty())
    {
        // Held by another program, whose letting go nobody announces: looked at again later.
        outputRetry.failed (now);
        retryTimer.startTimer (juce::jmax (1, juce::roundToInt (outputRetry.msUntilDue (now))));
    }
    return false;
}

void MidiManager::chooseArrivingLumoPorts (const juce::StringArray& newInputs, const juce::StringArray& newOutputs)
{
    const auto isSimulated = [this] (const juce::String& name) { return ports->isSimulated (name); };
    // Only ports that have just arrived are considered, and only for a role that is empty; a
    // negative result means no match.
    if (mainInput.chosen.isEmpty())
        if (const auto found = findLumoPort (newInputs, isSimulated); found >= 0)
        {
            mainInput.chosen = newInputs[found];
            attach (mainInput);
        }
    if (chosenOutput.isEmpty() && ! transferRunning.load())
        if (const auto found = findLumoPort (newOutputs, isSimulated); found >= 0)
        {
            chosenOutput = newOutputs[found];
            juce::String problem;
            // This follows the same rule as chooseOutput: a port that is present but refuses to
            // open leaves nothing chosen.
            if (! openChosenOutput (problem) && problem.isNotEmpty())
                chosenOutput.clear();
        }
}

void MidiManager::refreshPorts()
{
    const auto inputs = ports->getInputNames();
    const auto outputs = ports->getOutputNames();
    // Arrivals must be computed before the known lists are overwritten below.
    const auto arrivedInputs = newNames (inputs, knownInputs);
    const auto arrivedOutputs = newNames (outputs, knownOutputs);
    bool changed = inputs != knownInputs || outputs != knownOutputs;
    knownInputs = inputs;
    knownOutputs = outputs;

    // Each refresh comes before `|| changed`, so it runs even when something has already changed.
    // A port chosen on arrival needs no flag of its own: anything arriving already changed the
    // lists.
    changed = refreshInput (mainInput, thruInput, true) || changed;
    changed = refreshInput (thruInput, mainInput, false) || changed;
    changed = refreshOutput() || changed;
    if (openArrivingLumoPorts)
        chooseArrivingLumoPorts (arrivedInputs, arrivedOutputs);

    if (changed)
        tellListeners (&Listener::midiPortsChanged);
}
} // namespace lumo
