/*
 * Implements the plans a transfer session drives: each plan sends requests for a list of item
 * indices and judges every reply offered to it, returning which item it matches and whether it
 * arrived intact. The backup plans (patch bank, multi bank, multi names) keep intact replies in
 * their own vectors of optionals. An item that has not arrived intact stays empty there. The
 * editor plans let the sound or multi store send the first round and keep nothing themselves;
 * their Match only counts. A reply for another bank, or one out of range, gets an empty Match.
 */
#include "transfer/FetchPlans.h"

#include "store/SoundStore.h"
#include "store/multi/MultiStore.h"

#include <algorithm>

namespace lumo
{
namespace
{
    // A patch is intact only when its computed checksum equals the received one and
    // isSevenBitPatch also accepts it.
    bool intactPatch (const Byte* patch, Byte checksum) { return patchChecksum (patch) == checksum && isSevenBitPatch (patch); }

    // Stops at the first send that MidiManager::isFailure reports and returns false, so the rest
    // of the round is not sent; an empty list sends nothing and returns true.
    template <typename Send>
    bool sendEach (const std::vector<int>& items, Send&& send)
    {
        for (auto item : items)
            if (MidiManager::isFailure (send (item)))
                return false;
        return true;
    }
} // namespace

// PatchBankFetch -------------------------------------------------------------------------------

PatchBankFetch::PatchBankFetch (const MessageCatalogue& m, int bank) : messages (m), synthBank (bank), patches ((std::size_t) numPrograms)
{
}

int PatchBankFetch::replyBytes() const { return sysex::patchDumpSize; }

// The round is ignored: every round, the first included, sends one request per listed program to
// this plan's own synthesizer bank.
bool PatchBankFetch::sendRequests (const std::vector<int>& items, int)
{
    return sendEach (items, [this] (int program) { return messages.sendPatchRequest ((Byte) synthBank, (Byte) program); });
}

TransferPlan::Match PatchBankFetch::offerPatchReply (const Byte* patch, Byte checksum, Byte bank, Byte program)
{
    // Replies for another bank or a program past the last give an empty Match.
    if (bank != synthBank || program >= numPrograms)
        return {};
    const bool intact = intactPatch (patch, checksum);
    // Only intact replies are stored, so a damaged reply leaves an earlier intact copy of that
    // program in place.
    if (intact)
        patches[program] = PatchRecord::fromParameters (patch);
    return { program, intact };
}

std::vector<PatchRecord> PatchBankFetch::allPatches() const
{
    std::vector<PatchRecord> all;
    all.reserve (patches.size());
    // Programs never received intact are filled with makeDefaultPatch, so the vector always holds
    // numPrograms entries in program order.
    for (const auto& p : patches)
        all.push_back (p.value_or (makeDefaultPatch()));
    return all;
}

// EditorBankFetch ------------------------------------------------------------------------------

EditorBankFetch::EditorBankFetch (SoundStore& s, const MessageCatalogue& m, int e, int b) : store (s), messages (m), editorBank (e), synthBank (b) {}

int EditorBankFetch::replyBytes() const { return sysex::patchDumpSize; }

bool EditorBankFetch::sendRequests (const std::vector<int>& items, int round)
{
    // Round 0 hands the request to the store's own bank request, which ignores the item list, so
    // the replies land in the editor bank; later rounds ask only for the listed programs.
    if (round == 0)
    {
        store.requestBank (editorBank, synthBank);
        return true;
    }
    return sendEach (items, [this] (int program) { return messages.sendPatchRequest ((Byte) synthBank, (Byte) program); });
}

TransferPlan::Match EditorBankFetch::offerPatchReply (const Byte* patch, Byte checksum, Byte bank, Byte program)
{
    // Replies for other banks still land in the editor bank (the store takes every one), but
    // they are not what was asked for.
    if (bank != synthBank || program > 127)
        return {};
    // Nothing is stored here: the Match only tells the session which program came and whether it
    // is intact.
    return { program, intactPatch (patch, checksum) };
}

// MultiBankFetch -------------------------------------------------------------------------------

MultiBankFetch::MultiBankFetch (const MessageCatalogue& m) : messages (m), multis ((std::size_t) numMultis) {}

int MultiBankFetch::replyBytes() const { return sysex::multiDumpSize; }

bool MultiBankFetch::sendRequests (const std::vector<int>& items, int)
{
    return sendEach (items, [this] (int number) { return messages.sendMultiRequest ((Byte) number); });
}

TransferPlan::Match MultiBankFetch::offerMultiReply (const Byte* payload, Byte number)
{
    if (number >= numMultis)
        return {};
    // The checksum byte follows the MultiRecord::size bytes of the record in the payload.
    const bool intact = isIntactMulti (payload, payload[MultiRecord::size]);
    if (intact)
    {
        MultiRecord record;
        record.assign (payload);
        multis[number] = record;
    }
    return { number, intact };
}

// EditorMultiFetch -----------------------------------------------------------------------------

EditorMultiFetch::EditorMultiFetch (MultiStore& s, const MessageCatalogue& m) : store (s), messages (m) {}

int EditorMultiFetch::replyBytes() const { return sysex::multiDumpSize; }

bool EditorMultiFetch::sendRequests (const std::vector<int>& items, int round)
{
    if (round == 0)
    {
        store.requestMultiBank();
        return true;
    }
    return sendEach (items, [this] (int number) { return messages.sendMultiRequest ((Byte) number); });
}

TransferPlan::Match EditorMultiFetch::offerMultiReply (const Byte* payload, Byte number)
{
    if (number > 127)
        return {};
    return { number, isIntactMulti (payload, payload[MultiRecord::size]) };
}

// MultiNameFetch -------------------------------------------------------------------------------

MultiNameFetch::MultiNameFetch (const MessageCatalogue& m, std::vector<Key> k) : messages (m), keys (std::move (k)), names (keys.size()) {}

int MultiNameFetch::replyBytes() const { return sysex::multiNameReplySize; }

bool MultiNameFetch::sendRequests (const std::vector<int>& items, int)
{
    return sendEach (items, [this] (int item) {
        // Each item is an index into keys, so the request carries that key's two bytes.
        const auto& key = keys[(std::size_t) item];
        return messages.sendMultiNameRequest (key.first, key.second);
    });
}

TransferPlan::Match MultiNameFetch::offerMultiNameReply (Byte key1, Byte key2, const Byte* payload)
{
    // Keys are searched in order, so a reply matches the first equal key, and its index is the
    // item.
    const auto found = std::find (keys.begin(), keys.end(), Key { key1, key2 });
    if (found == keys.end())
        return {};
    const auto item = (int) std::distance (keys.begin(), found);
    // The checksum covers the first MultiName::maxLength bytes; the byte after them holds the
    // expected value.
    const bool intact = sysex::checksum (payload, MultiName::maxLength) == payload[MultiName::maxLength];
    if (intact)
    {
        MultiName name;
        name.setBytes (payload, MultiName::maxLength);
        names[(std::size_t) item] = name;
    }
    return { item, intact };
}

std::optional<MultiName> MultiNameFetch::nameFor (Key key) const
{
    const auto found = std::find (keys.begin(), keys.end(), key);
    // A key not in the list gives nothing, as does a listed key whose name has not yet arrived
    // intact.
    return found == keys.end() ? std::nullopt : names[(std::size_t) std::distance (keys.begin(), found)];
}
} // namespace lumo
