// Whole-patch exchanges with the synthesizer. Everything is sent at once, in order, and
// nothing waits for an answer: replies arrive later through the dispatcher.

#include "store/SoundStore.h"

#include "common/BankLetter.h"

namespace lumo
{
namespace
{
    // A bank or program byte travels as a 7-bit frame byte.
    bool fitsFrameByte (int value) noexcept { return value >= 0 && value <= 0x7F; }

} // namespace

void SoundStore::requestBank (int editorBank, int synthBank)
{
    if (! isValidBank (editorBank) || ! fitsFrameByte (synthBank))
        return;

    receiveBank = editorBank;
    for (int program = 0; program < numSlots; ++program)
        catalogue.sendPatchRequest ((Byte) synthBank, (Byte) program);
}

void SoundStore::sendBank (int editorBank, int synthBank)
{
    if (! isValidBank (editorBank) || ! fitsFrameByte (synthBank))
        return;

    // A dump the output could not take stops the run: the ones after it would meet the same
    // fault, each after its own wait.
    const auto& bank = banks[(size_t) editorBank];
    for (int program = 0; program < numSlots; ++program)
    {
        const auto sent = catalogue.sendPatchDump ((Byte) synthBank, (Byte) program, bank[(size_t) program].parameters());
        if (MidiManager::isFailure (sent))
            return notifier.warn (sendErrorTitle,
                                  sendfailure::runStoppedText ("The bank", sent, midiManager, program, sysex::patchDumpSize, "patch", "patches"));
    }
}

void SoundStore::sendEditBuffer (int synthBank, int program)
{
    if (! fitsFrameByte (synthBank) || ! isValidSlot (program))
        return;

    sendFailures.action (catalogue.sendPatchDump ((Byte) synthBank, (Byte) program, editBuffer.parameters()),
                         "Patch " + juce::String (program) + " of Lumo's Bank " + bankLetter (synthBank)
                             + " could not be written");
}

void SoundStore::requestEditBuffer() { catalogue.sendPatchRequest (sysex::editBufferBank, 0x7F); }

void SoundStore::sendWholeEditBuffer() { sendPatchToPlay (editBuffer.parameters()); }

void SoundStore::sendPatchToPlay (const Byte* patch224)
{
    if (editor.getDeviceNumber() > 31 || ! partNumberFitsFrames() || ! isSevenBitPatch (patch224))
        return;
    sendFailures.edit (catalogue.sendEditBufferDump (patch224));
}

void SoundStore::sendEditBufferBytes (const std::vector<int>& indices)
{
    if (! partNumberFitsFrames())
        return;
    for (const auto index : indices)
        if (juce::isPositiveAndBelow (index, PatchRecord::numParameters))
            sendFailures.edit (catalogue.sendParameterChange (index, editBuffer.bytes[(size_t) index]));
}

void SoundStore::initialiseEditBuffer() { loadIntoEditBuffer (makeDefaultPatch()); }

void SoundStore::loadPatchForEditing (const PatchRecord& patch) { loadIntoEditBuffer (patch); }

void SoundStore::selectPatchForEditing (int bank, int slot)
{
    if (isValidBank (bank) && isValidSlot (slot))
        loadIntoEditBuffer (banks[(size_t) bank][(size_t) slot]);
}
} // namespace lumo
