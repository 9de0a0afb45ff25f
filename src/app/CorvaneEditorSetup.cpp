// The main component's remembered setup, its port selectors as ports come and go, and Play.

#include "app/CorvaneEditor.h"

#include "app/MasterTabComponent.h"
#include "midi/PortNames.h"
#include "store/multi/MultiRecord.h"
#include "views/PatchEditorPage.h"

namespace lumo
{
namespace
{
    // The output selector's label as the user sees it; it is the title of output warnings and is
    // quoted in their text, so a change here should match the label shown on screen.
    constexpr const char* outputSelectorName = "MIDI to Lumo";

    // The text Play shows when an output port is chosen by name but is not open, naming the port
    // and saying that it opens as soon as it appears.
    juce::String notConnectedText (const juce::String& port)
    {
        return "\"" + port + "\", chosen under \"" + outputSelectorName + "\", is not connected, so no note can reach Lumo.\n\n"
               "Please connect it (it is opened as soon as it appears), or choose another port.";
    }
} // namespace

// Setup ----------------------------------------------------------------------------------------------

void CorvaneEditor::restoreSetup()
{
    // Combo box IDs start at 1 because 0 means no selection, so the 0-based part 0 becomes ID 1.
    // Without notification, restoring does not reach comboBoxChanged and store the value back or
    // act on it.
    partSelector.setSelectedId (settings.getPart() + 1, juce::dontSendNotification);
    parameterSyncToggle.setToggleState (settings.isParameterSyncOn(), juce::dontSendNotification);

    // Synchronously, so that the page sets its Get and Put buttons for the bank.
    auto& target = patchEditorPage->getTargetBankSelector();
    // The listener is added only after the restored bank is selected, so this restore reaches the
    // page but not this component's own handling of the box.
    target.setSelectedId (settings.getTargetBank() + 1, juce::sendNotificationSync);
    target.addListener (this);

    // A remembered tab name not found among the tabs gives -1 and leaves the current tab. The
    // change listener is added after the tab is set, and setupRestored also guards what it stores.
    if (auto* tabs = getSynthesisTabs())
    {
        if (const auto index = tabs->getTabNames().indexOf (settings.getSynthesisTab()); index >= 0)
            tabs->setCurrentTabIndex (index);
        tabs->getTabbedButtonBar().addChangeListener (this);
    }

    // As with the synthesis tabs, an unknown or empty remembered page name leaves the page host on
    // its current tab.
    if (const auto page = tabHost->getTabNames().indexOf (settings.getPage()); page >= 0)
        tabHost->setCurrentTabIndex (page);

    // From here on, what the user shows is remembered (building the page host showed pages too).
    setupRestored = true;
}

// Pages shown while the page host is being built would otherwise overwrite the remembered page
// before restoreSetup reads it.
void CorvaneEditor::pageShown (const juce::String& tabName)
{
    if (setupRestored)
        settings.setPage (tabName);
}

// Called for changes on the synthesis tab bar; the current tab's name is stored only once the
// setup is restored.
void CorvaneEditor::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (auto* tabs = getSynthesisTabs(); tabs != nullptr && setupRestored)
        settings.setSynthesisTab (tabs->getCurrentTabName());
}

// Null before the patch page exists, or when its editor host is not a TabbedComponent; callers
// skip their work in both cases.
juce::TabbedComponent* CorvaneEditor::getSynthesisTabs()
{
    return patchEditorPage != nullptr ? dynamic_cast<juce::TabbedComponent*> (patchEditorPage->getEditorHost()) : nullptr;
}

// Ports ----------------------------------------------------------------------------------------------

void CorvaneEditor::choosePortsAtStart()
{
    const auto isSimulated = [this] (const juce::String& name) { return midiManager.getPorts().isSimulated (name); };
    // A remembered name wins whether or not that port is listed now. Only when nothing is
    // remembered is the list searched for a Lumo port, leaving out simulated ones, and no match
    // gives an empty name.
    const auto rememberedOrLumo = [&] (Settings::Port port, const juce::StringArray& listed) {
        const auto remembered = settings.getPortName (port);
        if (remembered.isNotEmpty())
            return remembered;
        const auto found = findLumoPort (listed, isSimulated);
        return found >= 0 ? listed[found] : juce::String();
    };

    // The main input is chosen first because the thru choice below is compared against it.
    midiManager.chooseMainInput (rememberedOrLumo (Settings::Port::input, midiManager.getKnownInputs()));
    // Never the main input's port: the two selectors never offer the same device.
    if (const auto thru = settings.getPortName (Settings::Port::thruInput); thru != midiManager.getMainInputName())
        midiManager.chooseThruInput (thru);

    // A failed open is reported right away; the name stays in the settings, and
    // rememberChosenPorts skips an empty output name.
    const auto output = rememberedOrLumo (Settings::Port::output, midiManager.getKnownOutputs());
    const auto opened = midiManager.chooseOutput (output);
    if (opened.failed())
        warnOutputNotOpened (output, opened);

    // Following port changes starts only after all three start-up choices are made.
    midiManager.followPortChanges (true);
    rememberChosenPorts();
    showPorts();
}

// showPorts runs first so that the selector shows the output as not open while the warning is on
// screen.
void CorvaneEditor::warnOutputNotOpened (const juce::String& name, const juce::Result& opened)
{
    // The selector shows what is open: nothing.
    showPorts();
    notifier.warn (outputSelectorName, "\"" + name + "\" could not be opened: " + opened.getErrorMessage()
                                           + ".\n\nNothing is sent to Lumo until an output is open. If another program uses the port "
                                             "(for example a DAW), close it, then choose the port again under \"MIDI to Lumo\".");
}

// Maps the changed box to its port. A failed output open returns before the name is stored, so the
// settings keep the previous output; input choices are stored as chosen, even when the user picks
// none.
void CorvaneEditor::portChosen (juce::ComboBox& box)
{
    if (&box == &midiOutputSelector)
    {
        // The ID is mapped back through the entries as last filled by showPorts, which must match
        // what the box lists.
        const auto name = outputEntries.nameOf (box.getSelectedId());
        const auto opened = midiManager.chooseOutput (name);
        if (opened.failed())
            return warnOutputNotOpened (name, opened);
        settings.setPortName (Settings::Port::output, name);
    }
    else if (&box == &midiInputSelector)
    {
        const auto name = inputEntries.nameOf (box.getSelectedId());
        midiManager.chooseMainInput (name);
        settings.setPortName (Settings::Port::input, name);
    }
    else if (&box == &thruInputSelector)
    {
        const auto name = thruEntries.nameOf (box.getSelectedId());
        midiManager.chooseThruInput (name);
        settings.setPortName (Settings::Port::thruInput, name);
    }
    showPorts();
}

// Stores only non-empty names, so a port that drops out does not erase the remembered choice.
void CorvaneEditor::rememberChosenPorts()
{
    // A port taken up because it appeared is remembered; "none" only when the user says so.
    const std::pair<Settings::Port, juce::String> chosen[] = { { Settings::Port::input, midiManager.getMainInputName() },
                                                               { Settings::Port::output, midiManager.getOutputName() },
                                                               { Settings::Port::thruInput, midiManager.getThruInputName() } };
    for (const auto& [port, name] : chosen)
        if (name.isNotEmpty())
            settings.setPortName (port, name);
}

// Called when ports appear or go. A changed output generation means the open output has not yet
// been sent the sync switch.
void CorvaneEditor::midiPortsChanged()
{
    rememberChosenPorts();
    showPorts();

    // An output that opened (again) is told what the switch says.
    if (parameterSyncToggle.getToggleState() && midiManager.hasOutput() && midiManager.getOutputGeneration() != syncedOutput)
        sendParameterSync();
}

// Item IDs are index plus one: texts[0] gets ID 1. Refilling without notification keeps portChosen
// from reopening ports.
void CorvaneEditor::fillPortSelector (juce::ComboBox& box, const PortSelectorEntries& entries)
{
    // An open menu lists the entries as they were: a click in it could choose another port.
    box.hidePopup();
    box.clear (juce::dontSendNotification);
    for (int i = 0; i < entries.texts.size(); ++i)
        box.addItem (entries.texts[i], i + 1);
    box.setSelectedId (entries.selectedId, juce::dontSendNotification);
}

// The main and thru selectors are filled from the same input list, each marking its own choice and
// whether it is connected.
void CorvaneEditor::showPorts()
{
    const auto& inputs = midiManager.getKnownInputs();
    inputEntries = PortSelectorEntries (inputs, midiManager.getMainInputName(), midiManager.isMainInputConnected());
    outputEntries = PortSelectorEntries (midiManager.getKnownOutputs(), midiManager.getOutputName(), midiManager.hasOutput());
    thruEntries = PortSelectorEntries (inputs, midiManager.getThruInputName(), midiManager.isThruInputConnected());
    fillPortSelector (midiInputSelector, inputEntries);
    fillPortSelector (midiOutputSelector, outputEntries);
    fillPortSelector (thruInputSelector, thruEntries);

    // The main and thru selectors never offer the same device as a choice in both.
    if (const auto id = thruEntries.idOf (midiManager.getMainInputName()); id > 0)
        thruInputSelector.setItemEnabled (id, false);
    // idOf gives 0 or less when the port is not listed, and then nothing is disabled.
    if (const auto id = inputEntries.idOf (midiManager.getThruInputName()); id > 0)
        midiInputSelector.setItemEnabled (id, false);
}

// Play -----------------------------------------------------------------------------------------------

std::optional<int> CorvaneEditor::channelOfChosenPart() const
{
    // A stored channel of 0 to 15 becomes the 1-based channel 1 to 16; any value of 16 or more
    // gives no channel.
    const auto channel = multiStore.getEditMulti().get (getPartNumber(), multipart::midiChannel);
    return channel < 16 ? std::optional<int> (channel + 1) : std::nullopt;
}

void CorvaneEditor::playNote()
{
    const auto note = settings.getPlayedNote();
    // The part as the user counts it, from 1, for the messages below.
    const auto part = juce::String (getPartNumber() + 1);
    switch (notePlayer.play (note.number, note.velocity, note.lengthMs))
    {
        case NotePlayer::Outcome::played:
            return;

        case NotePlayer::Outcome::channelOff:
            return notifier.inform (playTitle, "Part " + part + " listens to no MIDI channel (its channel is Off in the multi being edited), "
                                               "so no note was played.\n\nGive Part " + part
                                                   + " a channel on the Multi Editor page, or choose another part.");

        case NotePlayer::Outcome::notSent:
            // A named output that is not open means its port is gone. No name means none was
            // chosen. Otherwise the open output refused the note.
            if (midiManager.getOutputName().isNotEmpty() && ! midiManager.hasOutput())
                return notifier.warn (playTitle, notConnectedText (midiManager.getOutputName()));
            if (! midiManager.hasOutput())
                return notifier.warn (playTitle, "No MIDI output is open, so no note can reach Lumo.\n\nPlease choose the port connected to Lumo under \""
                                                     + juce::String (outputSelectorName) + "\".");
            return notifier.warn (playTitle, "The note did not reach Lumo: the MIDI output did not take it.\n\nPlease check the MIDI connection and try again.");
    }
}
} // namespace lumo
