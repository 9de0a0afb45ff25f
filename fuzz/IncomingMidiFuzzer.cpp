// Arbitrary byte sequences, cut into messages at every F0, dispatched as the main input's
// messages with both stores and the firmware page registered.
// Invariants: nothing reads past a message (the sanitizers watch); the edit buffer changes only
// when a ParameterChange or an edit-buffer PatchReply came in, the editor banks only with a
// PatchReply, the multis and their names only with a MultiReply or MultiNameReply; every name
// stays a printable text of at most 22 characters; every frame the program sends in answer is
// well formed.

#include "FuzzSupport.h"
#include "firmware/FirmwareUpdatePage.h"
#include "midi/SysexFrame.h"
#include "store/SoundStore.h"
#include "store/multi/MultiStore.h"
#include "support/Fakes.h"

using namespace lumo;

namespace
{
struct Rig
{
    Rig()
        : manager (std::make_unique<test::FakeMidiPorts> (juce::StringArray { "In" }, juce::StringArray { "Out" })),
          multis (context, manager, notifier),
          patches (context, manager, notifier),
          page (context, manager, notifier)
    {
        context.parameterSync = true; // let ParameterChange frames reach the edit buffer too
        manager.selectMainInput (1);
        manager.openOutput (0);
        sent = static_cast<test::FakeMidiPorts&> (manager.getPorts()).shared;
    }

    test::FakeDeviceContext context;
    test::RecordingNotifier notifier;
    MidiManager manager;
    MultiStore multis;
    SoundStore patches;
    FirmwareUpdatePage page;
    std::shared_ptr<test::FakeMidiPorts::Shared> sent;
};

struct Seen
{
    bool editBufferPath = false, bankPath = false, multiPath = false, namePath = false;
};

Seen classify (const Byte* m, size_t n)
{
    Seen seen;
    if (n < 8 || ! sysex::hasLumoHeader (m, n) || m[3] != 17 || m[5] != 0)
        return seen;
    switch (m[4])
    {
        case sysex::command::parameterChange: seen.editBufferPath = true; break;
        case sysex::command::patchReply:
            (m[6] == sysex::editBufferBank ? seen.editBufferPath : seen.bankPath) = true;
            break;
        case sysex::command::multiReply: seen.multiPath = true; break;
        case sysex::command::multiNameReply: seen.namePath = true; break;
        default: break;
    }
    return seen;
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

    auto editBuffer = rig.patches.getEditBuffer();
    std::vector<PatchRecord> bank;
    for (int b = 0; b < 2; ++b)
        for (int s = 0; s < 128; ++s)
            bank.push_back (rig.patches.getSlot (b, s));
    std::vector<MultiRecord> multis;
    std::vector<MultiName> names;
    for (int m = 0; m < 128; ++m)
    {
        multis.push_back (rig.multis.getMulti (m));
        names.push_back (rig.multis.getStoredName (m));
    }
    {
        const juce::ScopedLock sl (rig.sent->lock);
        rig.sent->sent.clear();
    }

    Seen seen;
    size_t start = 0;
    while (start < size)
    {
        size_t end = start + 1;
        while (end < size && data[end] != 0xF0)
            ++end;

        // Each message gets a buffer of exactly its size, so any over-read is caught.
        std::vector<Byte> message (data + start, data + end);
        auto s = classify (message.data(), message.size());
        seen.editBufferPath |= s.editBufferPath;
        seen.bankPath |= s.bankPath;
        seen.multiPath |= s.multiPath;
        seen.namePath |= s.namePath;

        rig.manager.dispatchIncoming ("In", juce::MidiMessage (message.data(), (int) message.size()));
        start = end;
    }

    if (! seen.editBufferPath)
        LUMO_FUZZ_CHECK (rig.patches.getEditBuffer().bytes == editBuffer.bytes);
    if (! seen.bankPath)
        for (int b = 0; b < 2; ++b)
            for (int s = 0; s < 128; ++s)
                LUMO_FUZZ_CHECK (rig.patches.getSlot (b, s).bytes == bank[(size_t) (b * 128 + s)].bytes);
    if (! seen.multiPath)
        for (int m = 0; m < 128; ++m)
            LUMO_FUZZ_CHECK (rig.multis.getMulti (m) == multis[(size_t) m]);
    if (! seen.namePath)
        for (int m = 0; m < 128; ++m)
            LUMO_FUZZ_CHECK (rig.multis.getStoredName (m) == names[(size_t) m]);

    for (int m = 0; m < 128; ++m)
    {
        auto shown = rig.multis.multiName (m);
        LUMO_FUZZ_CHECK (shown.length() <= MultiName::maxLength);
        for (auto c : shown)
            LUMO_FUZZ_CHECK (c >= 32 && c < 127);
    }

    const juce::ScopedLock sl (rig.sent->lock);
    for (auto& m : rig.sent->sent)
        LUMO_FUZZ_CHECK (sysex::isWellFormedSysex (m.getRawData(), (size_t) m.getRawDataSize()));
    return 0;
}
