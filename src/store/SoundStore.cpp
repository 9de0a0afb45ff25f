#include "store/SoundStore.h"

namespace lumo
{
namespace
{
    constexpr int numParameters = PatchRecord::numParameters;
} // namespace

SoundStore::SoundStore (DeviceContext& e, MidiManager& manager, UserNotifier& n)
    : editor (e), midiManager (manager), notifier (n), catalogue (manager, e)
{
    const auto init = makeDefaultPatch();
    for (auto& bank : banks)
        bank.fill (init);
    editBuffer = init;
    originalPatch = init;

    midiManager.setSoundStore (this);
}

SoundStore::~SoundStore()
{
    if (midiManager.getSoundStore() == this)
        midiManager.setSoundStore (nullptr);
}

// Views ------------------------------------------------------------------------------------

void SoundStore::attachView (PatchViewSlot slot, PatchView& view)
{
    jassert (viewIn (slot) == nullptr || viewIn (slot) == &view); // one view per slot
    views[(size_t) slot] = &view;
}

void SoundStore::detachView (PatchViewSlot slot, PatchView& view)
{
    if (viewIn (slot) == &view)
        views[(size_t) slot] = nullptr;
}

PatchView* SoundStore::getView (PatchViewSlot slot) const noexcept { return viewIn (slot); }

// Edit buffer --------------------------------------------------------------------------------

void SoundStore::setModified (bool nowModified)
{
    modified = nowModified;
    if (auto* librarian = viewIn (PatchViewSlot::patchEditorPage))
        librarian->setCommitEnabled (nowModified);
}

bool SoundStore::partNumberFitsFrames() const
{
    // Edit-buffer messages address one of the synthesizer's eight parts; a part outside them
    // has no place in the frame, so such a message is not sent at all.
    return editor.getPartNumber() <= 7;
}

void SoundStore::setParameter (int index, Byte value, bool silent)
{
    if (! juce::isPositiveAndBelow (index, numParameters) || value > 0x7F)
        return;

    auto& stored = editBuffer.bytes[(size_t) index];
    if (stored != value)
    {
        stored = value;
        if (! modified)
            setModified (true);
    }

    applyDependentControls (index, value);

    if (! silent && partNumberFitsFrames())
        sendFailures.edit (catalogue.sendParameterChange (index, value));
}

void SoundStore::applyDependentControls (int index, Byte value)
{
    for (int slot = 0; slot < numPatchViewSlots; ++slot)
        if (auto* view = views[(size_t) slot])
            applyDependentControls ((PatchViewSlot) slot, *view, index, value);
}

void SoundStore::applyDependentControls (PatchViewSlot slot, PatchView& view, int index, Byte value)
{
    using S = PatchViewSlot;
    switch (index)
    {
        case 4:
            if (slot == S::oscillatorGroupEditorPage)
                view.setHypersawLayout (value != 0);
            break;

        case 11:
            // The arpeggiator and the monophonic key mode exclude each other.
            if (value != 0 && slot == S::patchEditorPage)
                view.showFirstKeyModeItem();
            break;

        case 17:
            if (slot == S::arpeggiatorEditorPage)
                view.setClockSyncEnabled (value == 1);
            break;

        case 19:
            if (value != 0 && slot == S::arpeggiatorEditorPage)
                view.switchOffArpeggiator();
            break;

        case 34:
            if (slot == S::oscillatorGroupEditorPage)
                view.setAuxiliaryCaption (value != 0);
            break;

        case 51:
            if (slot == S::filterAmpEditorPage)
                view.setDualFilterMode (value != 0);
            break;

        case 165:
            if (slot == S::eqDistDelayEditorPage)
                view.setDelaySyncMode (value);
            break;

        default:
            break;
    }
}

void SoundStore::refreshViews()
{
    for (int slot = 0; slot < numPatchViewSlots; ++slot)
    {
        auto* view = views[(size_t) slot];
        if (view == nullptr)
            continue;
        for (int index = 0; index < numParameters; ++index)
            view->updateFromParameter (index, editBuffer.bytes[(size_t) index]);
    }
}

void SoundStore::refreshView (PatchViewSlot slot)
{
    auto* view = viewIn (slot);
    if (view == nullptr)
        return;

    // The state calls first, in the order a full load makes them; then the bytes, so that a
    // byte shown afterwards wins over a state call, as it does after a load.
    for (int index = 0; index < numParameters; ++index)
        applyDependentControls (slot, *view, index, editBuffer.bytes[(size_t) index]);
    if (slot == PatchViewSlot::patchEditorPage)
        view->setCommitEnabled (modified);

    for (int index = 0; index < numParameters; ++index)
        view->updateFromParameter (index, editBuffer.bytes[(size_t) index]);
}

void SoundStore::receivePatchReply (const Byte* patch, Byte checksum, Byte bank, Byte program)
{
    // A patch counts as intact only when its checksum matches and it can travel in a frame
    // again: a byte above 7F would break every later dump of it.
    const bool intact = patchChecksum (patch) == checksum && isSevenBitPatch (patch);

    if (intact && patchSightings != nullptr)
    {
        // The edit buffer's reply names no stored patch; a bank byte past Z names none either.
        constexpr int numSynthBanks = 26;
        const bool stored = bank < numSynthBanks && isValidSlot (program);
        const auto kind = bank == sysex::editBufferBank ? SourceKind::editBuffer : SourceKind::bankFetch;
        patchSightings->patchSeen (patch, { kind, stored ? (int) bank : -1, stored ? (int) program : -1, {} });
    }

    if (bank != sysex::editBufferBank)
    {
        if (! isValidSlot (program))
            return;

        banks[(size_t) receiveBank][(size_t) program].setParameters (intact ? patch : defaultPatchBytes().data());
        if (auto* librarian = viewIn (PatchViewSlot::patchEditorPage))
            librarian->bankContentChanged (receiveBank);
        return;
    }

    if (! intact)
        return;

    // Copied first: the views called from setParameter must not see the source change.
    const auto received = PatchRecord::fromParameters (patch);
    if (synthChangeWatcher != nullptr)
        synthChangeWatcher->synthChangeBegins();
    for (int index = 0; index < numParameters; ++index)
        setParameter (index, received.bytes[(size_t) index], true);
    originalPatch = received;
    refreshViews();
    if (synthChangeWatcher != nullptr)
        synthChangeWatcher->synthChangeEnded (-1);
}

void SoundStore::receiveParameterChange (int index, Byte value)
{
    if (! juce::isPositiveAndBelow (index, numParameters) || value > 0x7F)
        return;
    if (synthChangeWatcher != nullptr)
        synthChangeWatcher->synthChangeBegins();
    setParameter (index, value, true);
    refreshViews();
    if (synthChangeWatcher != nullptr)
        synthChangeWatcher->synthChangeEnded (index);
}

void SoundStore::loadIntoEditBuffer (const PatchRecord& chosen)
{
    const auto patch = chosen; // the source may be a slot that a view's reaction changes

    for (int index = 0; index < numParameters; ++index)
        setParameter (index, patch.bytes[(size_t) index], true);

    editBuffer = patch;
    originalPatch = patch;
    setModified (false);
    refreshViews();

    if (editor.getDeviceNumber() > 31 || ! partNumberFitsFrames())
        return;
    sendFailures.action (catalogue.sendEditBufferDump (patch.parameters()), "The patch could not be sent to Lumo to be played");
}

void SoundStore::reportSighting (const PatchRecord& patch, const PatchSource& source) const
{
    if (patchSightings != nullptr)
        patchSightings->patchSeen (patch.parameters(), source);
}

// Restoring ----------------------------------------------------------------------------------

void SoundStore::restoreSlot (int bank, int slot, const PatchRecord& record)
{
    if (! isValidBank (bank) || ! isValidSlot (slot))
        return;
    banks[(size_t) bank][(size_t) slot] = record;
    if (auto* librarian = viewIn (PatchViewSlot::patchEditorPage))
        librarian->bankContentChanged (bank);
}

void SoundStore::restoreModified (bool nowModified)
{
    if (nowModified != modified)
        setModified (nowModified);
}

// State --------------------------------------------------------------------------------------

const PatchRecord& SoundStore::getSlot (int bank, int slot) const noexcept
{
    if (isValidBank (bank) && isValidSlot (slot))
        return banks[(size_t) bank][(size_t) slot];

    jassertfalse;
    static const PatchRecord init = makeDefaultPatch();
    return init;
}
} // namespace lumo
