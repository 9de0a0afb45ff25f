#pragma once

#include "midi/SimulatedLumo.h"
#include "store/SoundStore.h"
#include "store/StoreTestSupport.h"
#include "support/MessagePump.h"
#include "support/SimulatorRig.h"
#include "transfer/TransferTiming.h"

#include <gtest/gtest.h>

namespace lumo::test
{
/** A clock the test turns by hand: waits end when the test says so, never in real time. */
struct ManualClock final : public TransferClock
{
    double nowMs() const override { return now; }
    void advanceMs (double ms) { now += ms; }
    /** Far past any wait a transfer may set. */
    void advancePastAnyWait() { now += 10.0 * 60.0 * 1000.0; }
    double now = 1000.0;
};

/** A synthesizer whose patches and multis are not the program's own init values, behind the
    virtual ports, with the program's two stores attached. */
struct TransferRig
{
    explicit TransferRig (const SimulatorRig::PortsMaker& makePorts = SimulatorRig::virtualPorts) : rig ({}, makePorts)
    {
        rig.simulator.clearReceived();
    }

    ~TransferRig() { EXPECT_EQ (simulator().getMalformedCount(), 0) << simulator().getMalformedLog().joinIntoString ("\n"); }

    SimulatedLumo& simulator() { return rig.simulator; }

    void setFaults (const SimulatedLumo::Faults& faults) { simulator().setFaults (faults); }

    /** Every slot of both editor banks tagged, without asking the synthesizer. */
    void tagEditorBanks()
    {
        rig.manager.openOutput (-1);
        tagBothBanks (store);
        rig.manager.openOutput (0);
    }

    SimulatorRig rig;
    RecordingNotifier notifier;
    SoundStore store { rig.context, rig.manager, notifier };
    ManualClock clock;
};

/** A file's bytes, read whole: for plain files the test made or the program wrote. */
inline Bytes contentOf (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return Bytes (static_cast<const Byte*> (data.getData()), static_cast<const Byte*> (data.getData()) + data.getSize());
}

/** A fresh folder under the temporary directory, removed afterwards. */
struct TemporaryFolder
{
    TemporaryFolder() : folder (juce::File::createTempFile ("lumo-backup"))
    {
        folder.deleteFile();
        folder.createDirectory();
    }
    ~TemporaryFolder() { folder.deleteRecursively(); }

    juce::Array<juce::File> files() const { return folder.findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no); }

    juce::File folder;
};
} // namespace lumo::test
