// Patch and bank files through SoundStore::loadPatchFile.
// Invariants: a refused file leaves the bank byte for byte as it was (a file with damaged
// records is loaded, with a report naming them); a load changes only the
// chosen bank (never the other bank, the edit buffer or the modified flag); every loaded slot
// holds 7-bit parameter bytes and zero spare bytes; at most one report per load.

#include "FuzzSupport.h"
#include "store/SoundStore.h"
#include "support/Fakes.h"

using namespace lumo;

namespace
{
struct Rig
{
    Rig() : manager (std::make_unique<test::FakeMidiPorts> (juce::StringArray {}, juce::StringArray {})), store (context, manager, notifier) {}

    test::FakeDeviceContext context;
    test::RecordingNotifier notifier;
    MidiManager manager;
    SoundStore store;
};

using BankImage = std::array<PatchRecord, SoundStore::numSlots>;

BankImage imageOf (const SoundStore& store, int bank)
{
    BankImage image;
    for (int s = 0; s < SoundStore::numSlots; ++s)
        image[(size_t) s] = store.getSlot (bank, s);
    return image;
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzz::initialiseJuce();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static Rig rig;
    static auto file = fuzz::scratchFile ("patches.syx");

    // The first byte picks the target slot, so that both the single-patch and the bank rule run.
    const int targetSlot = size > 0 ? data[0] % 128 : 0;
    fuzz::writeScratch (file, data, size);

    const int bank = (size > 1 ? data[1] : 0) & 1;
    auto before = imageOf (rig.store, bank);
    auto other = imageOf (rig.store, 1 - bank);
    auto editBuffer = rig.store.getEditBuffer();
    auto modified = rig.store.isModified();
    rig.notifier.reports.clear();

    rig.store.loadPatchFile (bank, targetSlot, file);

    auto after = imageOf (rig.store, bank);
    LUMO_FUZZ_CHECK (rig.notifier.reports.size() <= 1);
    // A file that is refused leaves the bank as it was; one with damaged records loads the rest
    // and says which slots got the init patch instead.
    const bool refused = ! rig.notifier.reports.empty() && ! rig.notifier.reports.front().message.contains ("damaged");
    if (refused)
    {
        for (int s = 0; s < SoundStore::numSlots; ++s)
            LUMO_FUZZ_CHECK (after[(size_t) s].bytes == before[(size_t) s].bytes);
    }

    for (int s = 0; s < SoundStore::numSlots; ++s)
    {
        const auto& slot = after[(size_t) s];
        if (slot.bytes == before[(size_t) s].bytes)
            continue;
        for (int i = 0; i < PatchRecord::numParameters; ++i)
            LUMO_FUZZ_CHECK (slot.bytes[(size_t) i] <= 0x7F);
        for (int i = PatchRecord::numParameters; i < PatchRecord::slotSize; ++i)
            LUMO_FUZZ_CHECK (slot.bytes[(size_t) i] == 0);
        LUMO_FUZZ_CHECK (slot.name().length() <= PatchRecord::nameLength);
    }

    auto otherAfter = imageOf (rig.store, 1 - bank);
    for (int s = 0; s < SoundStore::numSlots; ++s)
        LUMO_FUZZ_CHECK (otherAfter[(size_t) s].bytes == other[(size_t) s].bytes);
    LUMO_FUZZ_CHECK (rig.store.getEditBuffer().bytes == editBuffer.bytes);
    LUMO_FUZZ_CHECK (rig.store.isModified() == modified);
    return 0;
}
