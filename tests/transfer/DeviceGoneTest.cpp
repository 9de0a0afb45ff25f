// A synthesizer unplugged in the middle of Get Bank: the fetch ends as soon as the port is seen
// to go, says so, and leaves the editor bank as it was; it never waits out the reply timeout.

#include "transfer/LibrarianFetch.h"
#include "transfer/TransferReports.h"
#include "transfer/TransferTestSupport.h"

using namespace lumo;
using namespace lumo::test;

TEST (DeviceGone, GetBankEndsAtOnceSayingTheDeviceWentAwayAndKeepsTheEditorBank)
{
    const juce::String portName = juce::String::fromUTF8 ("Lumo MIDI 1 \xe2\x80\x94 St\xc3\xbc" "dio");
    VirtualMidiPorts* ports = nullptr;
    TransferRig t (SimulatorRig::unpluggablePorts (ports, portName));
    ASSERT_NE (ports, nullptr);
    t.rig.manager.followPortChanges (false);
    ASSERT_TRUE (t.rig.manager.hasOutput());
    t.tagEditorBanks();
    SimulatedLumo::Faults faults;
    faults.silentBank = 2; // the requests go out and nothing answers: only the unplugging can end it
    t.setFaults (faults);

    auto fetch = LibrarianFetch::patchBank (t.rig.manager, t.rig.context, t.store, 0, 2, t.clock);
    std::optional<TransferSession::Result> result;
    fetch->getSession().onFinished = [&] (const TransferSession::Result& r) { result = r; };
    fetch->getSession().start();
    t.rig.settle();
    ASSERT_FALSE (result.has_value());

    ports->removePair (portName);
    // The test's clock stands still: the reply wait never runs out, so only the loss ends it.
    ASSERT_TRUE (pumpUntil ([&] { return result.has_value(); }));
    EXPECT_EQ (result->outcome, TransferSession::Outcome::deviceGone);
    EXPECT_EQ (result->received, 0);
    const auto report = transferreport::patchBankGet (*result, 2, 0);
    EXPECT_TRUE (report.contains ("went away")) << report;
    EXPECT_TRUE (report.contains (portName)) << report;
    EXPECT_FALSE (t.rig.manager.hasOutput());

    for (int slot = 0; slot < 128; ++slot)
        EXPECT_EQ (tagOf (t.store, 0, slot), "A" + juce::String (slot)) << "slot " << slot << " was touched";
}
