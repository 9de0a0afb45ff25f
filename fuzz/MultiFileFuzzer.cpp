// Multi bank files through MultiStore::loadMultiFile.
// Invariants: a file of 32768 bytes or more changes no slot; the edit multi and the modified
// flag never change; every frame sent is well formed (7-bit data); every name stays a terminated text of at most 22 characters that shows
// as one printable line; exactly 128 name requests follow every load that could be opened.

#include "FuzzSupport.h"
#include "midi/SysexFrame.h"
#include "store/multi/MultiStore.h"
#include "support/Fakes.h"

using namespace lumo;

namespace
{
struct Rig
{
    Rig() : manager (std::make_unique<test::FakeMidiPorts> (juce::StringArray {}, juce::StringArray { "Out" })), store (context, manager, notifier)
    {
        manager.openOutput (0);
        sent = static_cast<test::FakeMidiPorts&> (manager.getPorts()).shared;
    }

    test::FakeDeviceContext context;
    test::RecordingNotifier notifier;
    MidiManager manager;
    MultiStore store;
    std::shared_ptr<test::FakeMidiPorts::Shared> sent;
};
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzz::initialiseJuce();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static Rig rig;
    static auto file = fuzz::scratchFile ("multis.syx");
    fuzz::writeScratch (file, data, size);

    std::vector<MultiRecord> before;
    for (int m = 0; m < MultiStore::numMultis; ++m)
        before.push_back (rig.store.getMulti (m));
    auto editMulti = rig.store.getEditMulti();
    auto modified = rig.store.isModified();
    rig.notifier.reports.clear();
    {
        const juce::ScopedLock sl (rig.sent->lock);
        rig.sent->sent.clear();
    }

    rig.store.loadMultiFile (file);

    if (size >= 32768)
        for (int m = 0; m < MultiStore::numMultis; ++m)
            LUMO_FUZZ_CHECK (rig.store.getMulti (m) == before[(size_t) m]);

    LUMO_FUZZ_CHECK (rig.store.getEditMulti() == editMulti);
    LUMO_FUZZ_CHECK (rig.store.isModified() == modified);

    for (int m = 0; m < MultiStore::numMultis; ++m)
    {
        auto& stored = rig.store.getStoredName (m);
        LUMO_FUZZ_CHECK (stored.length() <= MultiName::maxLength);
        auto shown = rig.store.multiName (m);
        LUMO_FUZZ_CHECK (shown.length() <= MultiName::maxLength);
        for (auto c : shown)
            LUMO_FUZZ_CHECK (c >= 32 && c < 127);
    }

    const juce::ScopedLock sl (rig.sent->lock);
    LUMO_FUZZ_CHECK (rig.sent->sent.size() == 128);
    for (auto& m : rig.sent->sent)
    {
        LUMO_FUZZ_CHECK (m.getRawDataSize() == 9 && m.getRawData()[4] == 0x22);
        LUMO_FUZZ_CHECK (sysex::isWellFormedSysex (m.getRawData(), (size_t) m.getRawDataSize()));
    }
    return 0;
}
