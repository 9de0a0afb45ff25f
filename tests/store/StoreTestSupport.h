#pragma once

#include "midi/MidiManager.h"
#include "store/SoundStore.h"
#include "support/Fakes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace lumo::test
{
/** A view that records what the store asked of it. `shared` (optional) collects the order in
    which several views were updated. */
class RecordingView final : public PatchView
{
public:
    explicit RecordingView (int slotNumber = -1, std::vector<std::pair<int, int>>* sharedOrder = nullptr)
        : slot (slotNumber), order (sharedOrder)
    {
    }

    void updateFromParameter (int index, Byte value) override
    {
        updates.emplace_back (index, value);
        if (order != nullptr)
            order->emplace_back (slot, index);
    }

    void setCommitEnabled (bool on) override { commitStates.push_back (on); }
    void showFirstKeyModeItem() override { events.push_back ("first key mode"); }
    void bankContentChanged (int bank) override { events.push_back ("bank changed " + std::to_string (bank)); }
    void setHypersawLayout (bool on) override { events.push_back (on ? "hypersaw on" : "hypersaw off"); }
    void setAuxiliaryCaption (bool ring) override { events.push_back (ring ? "aux ring" : "aux noise"); }
    void setClockSyncEnabled (bool on) override { events.push_back (on ? "clock sync on" : "clock sync off"); }
    void switchOffArpeggiator() override { events.push_back ("arpeggiator off"); }
    void setDelaySyncMode (Byte mode) override { events.push_back ("delay sync " + std::to_string (mode)); }
    void setDualFilterMode (bool on) override { events.push_back (on ? "dual filter on" : "dual filter off"); }

    void clear()
    {
        updates.clear();
        events.clear();
        commitStates.clear();
    }

    int slot;
    std::vector<std::pair<int, int>>* order;
    std::vector<std::pair<int, Byte>> updates;
    std::vector<std::string> events;
    std::vector<bool> commitStates;
};

/** A recognisable patch: its name is the tag, and a few bytes vary with it. */
inline PatchRecord taggedPatch (const juce::String& tag)
{
    auto patch = makeDefaultPatch();
    patch.setName (tag);
    const auto hash = (Byte) (tag.hashCode() & 0x7F);
    patch.bytes[0] = hash;
    patch.bytes[100] = (Byte) (127 - hash);
    return patch;
}

/** Stores a patch in an editor bank as the synthesizer would deliver it. With an output open,
    this sends requests; callers clear what was sent afterwards. */
inline void deliverPatch (SoundStore& store, int bank, int slot, const PatchRecord& patch)
{
    if (store.getReceiveBank() != bank)
        store.requestBank (bank, 0);
    store.receivePatchReply (patch.parameters(), patch.checksum(), 0x00, (Byte) slot);
}

/** Tags every slot of both banks "A0".."A127", "B0".."B127". */
inline void tagBothBanks (SoundStore& store)
{
    for (int bank = 0; bank < 2; ++bank)
        for (int slot = 0; slot < 128; ++slot)
            deliverPatch (store, bank, slot, taggedPatch (juce::String::charToString ((juce::juce_wchar) ('A' + bank)) + juce::String (slot)));
}

/** A slot's name without the padding. */
inline juce::String tagOf (const SoundStore& store, int bank, int slot) { return store.patchName (bank, slot).trimEnd(); }

inline Bytes bytesOf (const juce::MidiMessage& message)
{
    return Bytes (message.getRawData(), message.getRawData() + message.getRawDataSize());
}

inline Bytes defaultPatchVector() { return Bytes (defaultPatchBytes().begin(), defaultPatchBytes().end()); }

inline Bytes parametersOf (const PatchRecord& patch) { return Bytes (patch.bytes.begin(), patch.bytes.begin() + PatchRecord::numParameters); }

/** A store on fake ports with the output open: every frame it sends is captured. */
struct FakeStoreRig
{
    FakeStoreRig()
        : ports (new FakeMidiPorts ({ "Lumo In" }, { "Lumo Out" })),
          shared (ports->shared),
          manager (std::unique_ptr<MidiPortSystem> (ports)),
          store (context, manager, notifier)
    {
        manager.openOutput (0);
    }

    std::vector<Bytes> sentFrames() const
    {
        const juce::ScopedLock sl (shared->lock);
        std::vector<Bytes> frames;
        for (auto& m : shared->sent)
            frames.push_back (bytesOf (m));
        return frames;
    }

    void clearSent()
    {
        const juce::ScopedLock sl (shared->lock);
        shared->sent.clear();
    }

    FakeMidiPorts* ports;
    std::shared_ptr<FakeMidiPorts::Shared> shared;
    MidiManager manager;
    FakeDeviceContext context;
    RecordingNotifier notifier;
    SoundStore store;
};
} // namespace lumo::test
