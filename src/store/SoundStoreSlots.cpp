// Slot operations on the editor banks: initialise, clear, delete, commit and rearrange.

#include "store/SoundStore.h"

#include <algorithm>

namespace lumo
{
void SoundStore::initialiseBank (int bank)
{
    if (isValidBank (bank))
        banks[(size_t) bank].fill (makeDefaultPatch());
}

void SoundStore::clearSlot (int bank, int slot)
{
    if (isValidBank (bank) && isValidSlot (slot))
        banks[(size_t) bank][(size_t) slot] = makeDefaultPatch();
}

void SoundStore::removeSlot (int bank, int slot)
{
    if (! isValidBank (bank) || ! isValidSlot (slot))
        return;

    auto& b = banks[(size_t) bank];
    std::copy (b.begin() + slot + 1, b.end(), b.begin() + slot);
    b.back() = makeDefaultPatch();
}

void SoundStore::commitEditBuffer (int bank, int slot, int synthBank)
{
    if (! isValidBank (bank) || ! isValidSlot (slot))
        return;

    banks[(size_t) bank][(size_t) slot] = editBuffer;
    // Told while the original is still the patch the edits started from: what the sighting
    // carries along (the lineage of a sound made by the Explore operations) holds until then.
    reportSighting (editBuffer, { SourceKind::commit, synthBank, slot, {} });
    // What is committed is what the edited patch is compared with from now on.
    originalPatch = editBuffer;
    setModified (false);
}

int SoundStore::placePatches (int bank, int firstSlot, const std::vector<PatchRecord>& patches)
{
    if (! isValidBank (bank) || ! isValidSlot (firstSlot))
        return 0;

    const auto count = std::min (patches.size(), (size_t) (numSlots - firstSlot));
    std::copy (patches.begin(), patches.begin() + (std::ptrdiff_t) count, banks[(size_t) bank].begin() + firstSlot);
    if (auto* librarian = viewIn (PatchViewSlot::patchEditorPage))
        librarian->bankContentChanged (bank);
    return (int) count;
}

void SoundStore::movePatch (int sourceBank, int sourceSlot, int targetBank, int targetSlot, bool copy)
{
    if (! isValidBank (sourceBank) || ! isValidSlot (sourceSlot) || ! isValidBank (targetBank) || ! isValidSlot (targetSlot))
        return;
    if (sourceBank == targetBank && sourceSlot == targetSlot)
        return;

    auto& target = banks[(size_t) targetBank];
    const auto moving = banks[(size_t) sourceBank][(size_t) sourceSlot];

    if (copy)
    {
        target[(size_t) targetSlot] = moving;
        return;
    }

    if (sourceBank != targetBank)
    {
        // Insert: the target and everything after it move down one place; the bank's last
        // patch falls off the end. The source stays where it was.
        std::copy_backward (target.begin() + targetSlot, target.end() - 1, target.end());
        target[(size_t) targetSlot] = moving;
    }
    else if (targetSlot > sourceSlot + 1)
    {
        // Towards the end: the patch lands just before the one that was at the target.
        std::copy (target.begin() + sourceSlot + 1, target.begin() + targetSlot, target.begin() + sourceSlot);
        target[(size_t) (targetSlot - 1)] = moving;
    }
    else if (targetSlot < sourceSlot)
    {
        std::copy_backward (target.begin() + targetSlot, target.begin() + sourceSlot, target.begin() + sourceSlot + 1);
        target[(size_t) targetSlot] = moving;
    }
    // targetSlot == sourceSlot + 1: already just before the target.
}

juce::String SoundStore::patchName (int bank, int slot) const
{
    if (! isValidBank (bank) || ! isValidSlot (slot))
        return {};
    return banks[(size_t) bank][(size_t) slot].name();
}
} // namespace lumo
