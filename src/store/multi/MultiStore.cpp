/*
 * Keeps the 128 bank multis, their names and the edit multi in step with the synthesizer. Edits
 * change the edit multi and send a parameter change; commit copies it into a slot and asks for the
 * name under that slot's key (bytes 4 and 5 of part 1). The two receive methods fill slots from
 * replies and give one name to every slot sharing its key. Rearranging shifts multiBank and
 * multiNames together, so each name stays with its multi.
 */
#include "store/multi/MultiStore.h"

#include "common/NumberList.h"
#include "common/RegularFileReader.h"
#include "common/SafeFileWriter.h"
#include "common/SaveFailureText.h"
#include "midi/SysexFrame.h"

#include <algorithm>

namespace lumo
{
MultiStore::MultiStore (DeviceContext& e, MidiManager& m, UserNotifier& n)
    : editor (e), manager (m), notifier (n), messages (m, e)
{
    initialise();
}

MultiStore::~MultiStore()
{
    // Unregistering only when the manager still points here leaves alone any store that has
    // registered since.
    if (manager.getMultiStore() == this)
        manager.setMultiStore (nullptr);
}

void MultiStore::initialise()
{
    multiBank.fill (InitMulti);
    editMulti = InitMulti;
    for (auto& name : multiNames)
        name.setText (unknownName);
    modified = false;
    // Every call of initialise, not only the constructor's, makes this store the manager's multi
    // receiver.
    manager.setMultiStore (this);
}

void MultiStore::detachView (MultiStoreView& leaving) noexcept
{
    if (view == &leaving)
        view = nullptr;
}

void MultiStore::refreshView()
{
    if (view == nullptr)
        return;
    for (int part = 0; part < MultiRecord::numParts; ++part)
        for (int byte = 0; byte < MultiRecord::partSize; ++byte)
            view->showPartValue (part, byte, editMulti.get (part, byte));
}

void MultiStore::repaintList()
{
    if (view != nullptr)
        view->repaintMultiList();
}

juce::String MultiStore::multiName (int number) const
{
    return isSlot (number) ? multiNames[(std::size_t) number].text() : juce::String();
}

void MultiStore::resetSlot (int number)
{
    // No range check: callers pass a slot already checked or the fixed last index.
    multiBank[(std::size_t) number] = InitMulti;
    multiNames[(std::size_t) number].setText (unknownName);
}

// Editing -------------------------------------------------------------------------------------

void MultiStore::setPartValue (int part, int byte, Byte value)
{
    if (! MultiRecord::isValidAddress (part, byte) || value > 0x7F)
        return;

    // Only a real change marks the edit multi modified and enables Commit.
    if (editMulti.get (part, byte) != value)
    {
        editMulti.set (part, byte, value);
        modified = true;
        if (view != nullptr)
            view->setCommitEnabled (true);
    }

    // The synthesizer follows every edit, even one that changes nothing here.
    sendFailures.edit (messages.sendMultiParameterChange (static_cast<Byte> (part), static_cast<Byte> (byte), value));
}

void MultiStore::selectMultiForEditing (int number)
{
    if (! isSlot (number))
        return;

    editMulti = multiBank[(std::size_t) number];
    // The edit multi now matches its slot, so there is nothing to commit yet.
    modified = false;
    if (view != nullptr)
    {
        view->setCommitEnabled (false);
        refreshView();
    }
    sendEditMulti();
}

void MultiStore::commitEditMulti (int number)
{
    if (! isSlot (number))
        return;

    multiBank[(std::size_t) number] = editMulti;
    modified = false;
    // The old name may no longer fit, so the slot shows Unknown until the name reply arrives.
    multiNames[(std::size_t) number].setText (unknownName);

    // The reply names every slot whose first part plays the same patch.
    requestMultiName (editMulti.nameKey1(), editMulti.nameKey2());

    if (view != nullptr)
        view->setCommitEnabled (false);
}

void MultiStore::clearMultiSlot (int number)
{
    if (! isSlot (number))
        return;
    resetSlot (number);
    // The cleared slot now has InitMulti's key (bank 0, patch 0), so the reply renames it along
    // with every other slot using that key.
    requestMultiName (InitMulti.nameKey1(), InitMulti.nameKey2());
}

void MultiStore::removeMultiSlot (int number)
{
    if (! isSlot (number))
        return;
    // Rotating by one: removing 5 moves 6..127 into 5..126 and the old slot 5 to 127, which
    // resetSlot then overwrites.
    std::rotate (multiBank.begin() + number, multiBank.begin() + number + 1, multiBank.end());
    std::rotate (multiNames.begin() + number, multiNames.begin() + number + 1, multiNames.end());
    resetSlot (numMultis - 1);
    requestMultiName (InitMulti.nameKey1(), InitMulti.nameKey2());
}

void MultiStore::moveMulti (int from, int to)
{
    if (! isSlot (from) || ! isSlot (to))
        return;

    auto moveIn = [from, to] (auto& slots) {
        // Example: from 2 to 6 rotates 2..5, so the multi ends in 5, just before the one in 6;
        // from 6 to 2 rotates 2..6, so it ends in 2. Equal slots, or to == from + 1, change
        // nothing.
        if (from + 1 < to) // towards the end: lands just before `to`
            std::rotate (slots.begin() + from, slots.begin() + from + 1, slots.begin() + to);
        else if (to < from) // towards the start: lands in `to`
            std::rotate (slots.begin() + to, slots.begin() + from, slots.begin() + from + 1);
    };
    moveIn (multiBank);
    moveIn (multiNames);
}

void MultiStore::copyMulti (int from, int to)
{
    if (! isSlot (from) || ! isSlot (to))
        return;
    // The name is copied rather than requested, since both slots now share the same name key.
    multiBank[(std::size_t) to] = multiBank[(std::size_t) from];
    multiNames[(std::size_t) to] = multiNames[(std::size_t) from];
}

// Restoring -------------------------------------------------------------------------------------

void MultiStore::restoreSlot (int number, const MultiRecord& multi, const MultiName& name)
{
    if (! isSlot (number))
        return;
    multiBank[(std::size_t) number] = multi;
    multiNames[(std::size_t) number] = name;
    repaintList();
}

void MultiStore::restoreModified (bool nowModified)
{
    modified = nowModified;
    if (view != nullptr)
        view->setCommitEnabled (nowModified);
}

// Exchange with the synthesizer -----------------------------------------------------------------

void MultiStore::sendEditMulti()
{
    // Only a real device number reaches the synthesizer's edit multi.
    if (editor.getDeviceNumber() > 31)
        return;
    sendFailures.action (messages.sendEditMultiDump (editMulti.data()), "The multi could not be sent to Lumo to be played and edited");
}

void MultiStore::sendMultiBank()
{
    // A dump the output could not take stops the run: the ones after it would meet the same
    // fault, each after its own wait.
    for (int n = 0; n < numMultis; ++n)
    {
        const auto sent = messages.sendMultiDump (static_cast<Byte> (n), multiBank[(std::size_t) n].data());
        if (MidiManager::isFailure (sent))
            return notifier.warn (sendErrorTitle,
                                  sendfailure::runStoppedText ("The multis", sent, manager, n, sysex::multiDumpSize, "multi", "multis"));
    }
}

void MultiStore::requestMultiBank()
{
    // All requests go out at once; each reply finds its slot by the number it carries.
    for (int n = 0; n < numMultis; ++n)
        messages.sendMultiRequest (static_cast<Byte> (n));
}

void MultiStore::requestMultiName (Byte key1, Byte key2)
{
    messages.sendMultiNameRequest (key1, key2);
}

void MultiStore::receiveMultiReply (const Byte* payload129, Byte number)
{
    // number is a Byte, so isSlot rejects 128..255 before it indexes the bank.
    if (payload129 == nullptr || ! isSlot (number))
        return;

    auto& slot = multiBank[(std::size_t) number];
    // The 129th payload byte is the checksum of the 128 record bytes.
    if (isIntactMulti (payload129, payload129[MultiRecord::size]))
    {
        slot.assign (payload129);
        // An accepted multi may carry a new name key, so its name is asked for at once.
        requestMultiName (slot.nameKey1(), slot.nameKey2());
    }
    else
    {
        slot = InitMulti; // the name stays until a later reply renames the slot
    }
    repaintList();
}

void MultiStore::receiveMultiNameReply (Byte key1, Byte key2, const Byte* payload23)
{
    // A name with a wrong checksum is dropped whole; every slot keeps its current name.
    if (payload23 == nullptr || sysex::checksum (payload23, MultiName::maxLength) != payload23[MultiName::maxLength])
        return;

    MultiName name;
    name.setBytes (payload23, MultiName::maxLength);
    for (int n = 0; n < numMultis; ++n)
        if (multiBank[(std::size_t) n].hasNameKey (key1, key2))
            multiNames[(std::size_t) n] = name;
    repaintList();
}

// Files ---------------------------------------------------------------------------------------

void MultiStore::loadMultiFile (const juce::File& file)
{
    // Files this long or longer are not read; a pipe or a device is no file at all.
    const auto read = readRegularFile (file, (std::size_t) multibankfile::sizeLimit - 1);
    // tooLong passes here so that it gets its own message below instead of the generic one.
    if (read.status != FileContent::Status::read && read.status != FileContent::Status::tooLong)
    {
        notifier.warn (loadErrorTitle, cannotOpenText);
        return;
    }

    if (read.status == FileContent::Status::tooLong)
    {
        notifier.warn (loadErrorTitle, notMultiFileText);
    }
    else
    {
        const auto parsed = multibankfile::parse (read.bytes.data(), read.bytes.size());
        // Slots past the last complete message keep their multis.
        const auto complete = (int) parsed.records.size();
        for (int n = 0; n < complete; ++n)
        {
            multiBank[(std::size_t) n] = parsed.records[(std::size_t) n];
            multiNames[(std::size_t) n].setText (unknownName);
        }
        // The slot being read when the reading stopped keeps its data but loses its name.
        if (parsed.endedEarly && complete < numMultis)
            multiNames[(std::size_t) complete].setText (unknownName);

        // The load goes on past damaged messages, but the user must not take the file for whole.
        if (! parsed.damaged.empty())
            notifier.warn (loadErrorTitle, damagedRecordsText (parsed.damaged, "multi", "multis", "the Editor Multis"));
    }

    // Names are asked for all 128 slots, even after a too-long file changed nothing.
    for (const auto& multi : multiBank)
        requestMultiName (multi.nameKey1(), multi.nameKey2());
}

void MultiStore::saveMultiFile (const juce::File& file)
{
    const auto content = multibankfile::serialise (multiBank, editor.getDeviceNumber());
    const auto outcome = writeFileSafely (file, content.data(), content.size());
    if (outcome != SaveOutcome::saved)
        notifier.warn (saveErrorTitle, describeSaveFailure (outcome, file, cannotOpenText));
}
} // namespace lumo
