// The patch librarian page and the patch being edited: what the store shows of it (voice mode,
// name and the settings), the user's edits of the patch-wide settings, and the edit-buffer
// operations (initialise, commit, sync, compare, play, add to the library).

#include "views/PatchEditorPage.h"

#include "catalogue/NameTables.h"
#include "catalogue/VoiceMode.h"

namespace lumo
{
// The store's calls ----------------------------------------------------------------------------------

void PatchEditorPage::updateFromParameter (int index, Byte value)
{
    // The three voice-mode bytes are not shown on controls of their own. Each one is stored and
    // the combined mode is recomputed, then the function returns.
    switch (index)
    {
        case hypersawParameter: modeHypersaw = value; return recomputeVoiceMode();
        case dualParameter: modeDual = value; return recomputeVoiceMode();
        case dualFilterParameter: modeDualFilter = value; return recomputeVoiceMode();
        default: break;
    }

    // Each byte inside the name range updates one character, and the whole name is redisplayed.
    // For example, index nameIndex + 2 writes nameBytes[2].
    if (index >= nameIndex && index < nameIndex + nameLength)
    {
        nameBytes[(size_t) (index - nameIndex)] = value;
        return showName();
    }

    // This page shows the stored bytes as they are.
    controls.showParameter (index, value);
}

void PatchEditorPage::recomputeVoiceMode()
{
    // modeIndex is zero-based while selector ids start at 1. dontSendNotification keeps this
    // redisplay from triggering chooseVoiceMode and sending the bytes again.
    modeIndex = voiceModeIndexFor (modeHypersaw, modeDual, modeDualFilter);
    modePicture.setImage (modePictures[(size_t) modeIndex]);
    voiceModeSelector.setSelectedId (modeIndex + 1, juce::dontSendNotification);

    // The auxiliary oscillator is not part of a hypersaw voice (any non-zero byte is hypersaw,
    // as the mode and its picture say).
    const bool auxEnabled = modeHypersaw == 0;
    auxModeSelector->setEnabled (auxEnabled);
    auxModeLabel.setEnabled (auxEnabled);

    // Detune only applies to a dual voice.
    const bool detuneEnabled = modeDual != 0;
    knobs.knob (detuneIndex).slider->setEnabled (detuneEnabled);
    knobs.knob (detuneIndex).caption.setEnabled (detuneEnabled);

    // Panorama needs a dual voice that is not hypersaw. For example, hypersaw 0 with dual 1
    // enables it, and any non-zero hypersaw disables it.
    const bool panoramaEnabled = modeHypersaw == 0 && modeDual != 0;
    knobs.knob (panoramaIndex).slider->setEnabled (panoramaEnabled);
    knobs.knob (panoramaIndex).caption.setEnabled (panoramaEnabled);
}

void PatchEditorPage::showName()
{
    // Trimming drops the trailing spaces that commitNameEdit pads with. currentName is what the
    // next commit compares against.
    currentName = nameFromBytes (nameBytes.data(), nameLength).trim();
    nameEditor.setText (currentName, juce::dontSendNotification);
}

void PatchEditorPage::setCommitEnabled (bool enabled) { commitButton.setEnabled (enabled); }

// Id 1 is the selector's first item.
void PatchEditorPage::showFirstKeyModeItem() { keyModeSelector->setSelectedId (1, juce::dontSendNotification); }

void PatchEditorPage::bankContentChanged (int bank) { getList (bank).getTable().repaint(); }

// User edits -----------------------------------------------------------------------------------------

void PatchEditorPage::chooseVoiceMode (int itemId)
{
    const auto text = [] (int index) { return juce::String (voiceModes()[(size_t) index].text); };
    // An itemId outside 1..numVoiceModes keeps the current mode. The step then describes no
    // change, but the three bytes are still sent below.
    const auto chosen = itemId >= 1 && itemId <= numVoiceModes ? itemId - 1 : modeIndex;
    // The step is held until the function returns, so the sends and the recompute below happen
    // while it is open.
    const EditHistory::ScopedStep step (edits.getHistory(), { EditHistory::noKey, describeChange ("Voice Mode", text (modeIndex), text (chosen)) });

    if (itemId >= 1 && itemId <= numVoiceModes)
    {
        const auto& mode = voiceModes()[(size_t) (itemId - 1)];
        modeHypersaw = mode.hypersaw;
        modeDual = mode.dual;
        modeDualFilter = mode.dualFilter;
    }
    // All three go out, changed or not, so that the synthesizer is in the mode shown.
    controls.send (hypersawParameter, modeHypersaw);
    controls.send (dualParameter, modeDual);
    controls.send (dualFilterParameter, modeDualFilter);
    recomputeVoiceMode();
}

void PatchEditorPage::commitNameEdit()
{
    juce::Component::unfocusAllComponents();
    const auto text = nameEditor.getText().trim();
    // The trimmed text is written back so the box shows exactly what will be stored.
    nameEditor.setText (text, juce::sendNotification);
    // An unchanged name opens no history step and sends nothing.
    if (text == currentName)
        return;

    const auto quoted = [] (const juce::String& name) { return juce::String::fromUTF8 ("\u201C") + name + juce::String::fromUTF8 ("\u201D"); };
    const EditHistory::ScopedStep step (edits.getHistory(), { EditHistory::noKey, describeChange ("Patch Name", quoted (currentName), quoted (text)) });
    // All nameLength bytes are sent. A shorter name is padded with spaces, and longer text is cut
    // at nameLength. For example, "Pad" goes as 'P', 'a', 'd' followed by spaces.
    for (int i = 0; i < nameLength; ++i)
    {
        const auto c = i < text.length() ? text[i] : ' ';
        // The editor admits printable ASCII only; anything else would break the frame.
        controls.send (nameIndex + i, c >= 32 && c <= 126 ? (int) c : (int) '?');
    }
    currentName = text;
}

// Edit-buffer operations -----------------------------------------------------------------------------

void PatchEditorPage::initialisePatch()
{
    askThenDo ({ "Initialise this Patch?",
                 "This will set all parameters in this Patch to their defaults.\nSaved Patches and stored Patches on Lumo won't be affected.\n\nOK to proceed?",
                 {},
                 {} },
               [] (PatchEditorPage& page) { page.edits.initialisePatch(); });
}

void PatchEditorPage::commitChanges()
{
    const auto selected = selectedPatch();
    if (! selected.exists())
        return;

    // The editor bank becomes a letter with 'A' + bank, so bank 1 gives 'B'. The target bank comes
    // straight from the selector and may be negative when none is chosen.
    CommitDialogRequest request;
    request.slot = selected.slot;
    request.editorBankLetter = (juce::juce_wchar) ('A' + selected.bank);
    request.targetBank = targetBankSelector.getSelectedBank();

    const auto result = interaction.runCommitDialog (request);
    if (! result.confirmed)
        return;

    // The synthesizer is written only if the user asked for it and the request allows it.
    // Otherwise -1 goes in place of a target bank.
    const bool alsoWrite = result.alsoWriteToSynth && request.canWriteToSynth();
    // The edit buffer is committed and the table repainted before anything is sent to the
    // synthesizer.
    edits.commitEditBuffer (selected.bank, selected.slot, alsoWrite ? request.targetBank : -1);
    getList (selected.bank).getTable().repaint();
    if (alsoWrite)
        store.sendEditBuffer (request.targetBank, selected.slot);
}

void PatchEditorPage::syncFromSynth() { edits.syncFromSynth(); }

void PatchEditorPage::setComparing (bool on) { edits.getCompare().setComparing (on); }

void PatchEditorPage::compareChanged (bool comparing)
{
    // dontSendNotification keeps this display update from calling setComparing back.
    compareButton.setToggleState (comparing, juce::dontSendNotification);
    compareBanner.setVisible (comparing);
    // While comparing, the group caption is cleared and the banner is shown instead.
    settingsGroup.setText (comparing ? juce::String() : juce::String ("Current Patch"));
}

void PatchEditorPage::setPlayAction (std::function<void()> action)
{
    playAction = std::move (action);
    // An empty function disables the Play button. playNote checks for one as well.
    playButton.setEnabled (playAction != nullptr);
}

void PatchEditorPage::playNote()
{
    if (playAction)
        playAction();
}

void PatchEditorPage::addEditBufferToLibrary()
{
    if (auto* sightings = store.getPatchSightings())
        sightings->patchSeen (store.getEditBuffer().parameters(), { SourceKind::addToLibrary, -1, -1, {} });
}
} // namespace lumo
