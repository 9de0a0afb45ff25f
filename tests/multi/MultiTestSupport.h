#pragma once

#include "midi/MessageReceivers.h"
#include "midi/MidiManager.h"
#include "midi/SysexFrame.h"
#include "store/multi/MultiBankFile.h"
#include "store/multi/MultiStore.h"
#include "support/Fakes.h"
#include "support/SimulatorRig.h"

#include <ostream>
#include <string>
#include <vector>

namespace lumo
{
/** Failure messages show a multi as its hexadecimal bytes. */
inline void PrintTo (const MultiRecord& m, std::ostream* os)
{
    static const char* digits = "0123456789abcdef";
    for (auto b : m.bytes)
        *os << digits[b >> 4] << digits[b & 15];
}
} // namespace lumo

namespace lumo::test
{
/** A view that records what the store asked of it, in order. */
class RecordingMultiView final : public MultiStoreView
{
public:
    void showPartValue (int part, int byte, Byte value) override
    {
        calls.push_back ("show " + std::to_string (part) + "/" + std::to_string (byte) + "=" + std::to_string (value));
    }
    void setCommitEnabled (bool enabled) override { calls.push_back (enabled ? "commit on" : "commit off"); }
    void repaintMultiList() override { calls.push_back ("repaint"); }

    int count (const std::string& prefix) const
    {
        int n = 0;
        for (auto& c : calls)
            if (c.rfind (prefix, 0) == 0)
                ++n;
        return n;
    }

    std::vector<std::string> calls;
};

/** A multi unlike the init multi and unlike every other `distinctMulti`: its first part plays
    bank n % 26, patch n (so the simulator names it), and its other bytes vary with n. */
inline MultiRecord distinctMulti (int n, int salt = 0)
{
    MultiRecord m = InitMulti;
    for (int i = 0; i < MultiRecord::size; ++i)
        m.bytes[(std::size_t) i] = static_cast<Byte> ((n * 5 + i * 3 + salt * 11) % 128);
    m.bytes[multipart::patchBank] = static_cast<Byte> (n % 26);
    m.bytes[multipart::patchNumber] = static_cast<Byte> (n);
    return m;
}

inline multibankfile::Bank distinctBank (int salt = 0)
{
    multibankfile::Bank bank;
    for (int n = 0; n < multibankfile::numMultis; ++n)
        bank[(std::size_t) n] = distinctMulti (n, salt);
    return bank;
}

inline Bytes toBytes (const MultiRecord& m) { return Bytes (m.bytes.begin(), m.bytes.end()); }

inline Bytes concat (std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (auto& p : parts)
        all.insert (all.end(), p.begin(), p.end());
    return all;
}

/** The simulator behind the virtual ports, a multi store registered with the manager, and a
    stand-in patch receiver so that the dispatcher routes frames. */
struct MultiSimulatorRig
{
    MultiSimulatorRig() : patches (rig.context), store (rig.context, rig.manager, notifier)
    {
        rig.manager.setSoundStore (&patches);
    }

    ~MultiSimulatorRig() { rig.manager.setSoundStore (nullptr); }

    juce::String malformed() const { return rig.simulator.getMalformedLog().joinIntoString ("\n"); }

    SimulatorRig rig;
    RecordingNotifier notifier;
    IgnoringPatchReceiver patches;
    MultiStore store;
};

/** A multi store whose every send is captured by fake ports. */
struct CapturingMultiStore
{
    CapturingMultiStore()
        : manager (makePorts()), store (context, manager, notifier)
    {
        manager.openOutput (0);
    }

    std::unique_ptr<FakeMidiPorts> makePorts()
    {
        auto ports = std::make_unique<FakeMidiPorts> (juce::StringArray { "In" }, juce::StringArray { "Out" });
        shared = ports->shared;
        return ports;
    }

    std::vector<Bytes> sentFrames() const
    {
        const juce::ScopedLock sl (shared->lock);
        std::vector<Bytes> frames;
        for (auto& m : shared->sent)
            frames.emplace_back (m.getRawData(), m.getRawData() + m.getRawDataSize());
        return frames;
    }

    void clearSent()
    {
        const juce::ScopedLock sl (shared->lock);
        shared->sent.clear();
    }

    std::shared_ptr<FakeMidiPorts::Shared> shared;
    FakeDeviceContext context;
    RecordingNotifier notifier;
    MidiManager manager;
    MultiStore store;
};
} // namespace lumo::test
