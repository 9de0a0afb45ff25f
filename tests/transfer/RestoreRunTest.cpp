// Writing banks from a backup folder back into the synthesizer, and the read-back that proves
// what arrived.

#include "midi/SysexFrame.h"
#include "transfer/BackupFolder.h"
#include "transfer/RestoreRun.h"
#include "transfer/TransferReports.h"
#include "support/DinCablePorts.h"
#include "transfer/TransferTestSupport.h"

#include <set>

using namespace lumo;
using namespace lumo::test;

namespace
{
// Bank C as a zero-based bank number, where 0 is Bank A. The simulator's faults address one slot
// as bank * 128 + program, so bankC * 128 + 42 is slot 298.
constexpr int bankC = 2;

/** A bank as a backup holds it: the synthesizer's patches with names of their own. */
RestoreBank bankFromBackup (int bank)
{
    RestoreBank restore;
    restore.bank = bank;
    for (int program = 0; program < 128; ++program)
    {
        // Each patch starts from the simulator's own init patch for the same slot and is then made
        // to differ from it. This way a written patch can be told apart from one that was never
        // written.
        auto patch = PatchRecord::fromParameters (SimulatedLumo::initialPatch (bank, program).data());
        // The backup's own names are what the restore report quotes for a patch that differs, such
        // as "Saved 42".
        patch.setName ("Saved " + juce::String (program));
        // Byte 30 is varied per program and bank, and masked to seven bits so it stays a valid
        // SysEx data byte. For program 42 of bank 2: 42 * 5 + 2 = 212, and 212 & 0x7F = 84.
        patch.bytes[30] = (Byte) ((program * 5 + bank) & 0x7F);
        restore.patches.push_back (patch);
    }
    return restore;
}

// A TransferRig that also drives a RestoreRun to its end and keeps the result it finished with.
struct RestoreRig : TransferRig
{
    // Both editor banks are tagged first, so a test can show that the restore and its read-back
    // never reach the editor store.
    RestoreRig() { tagEditorBanks(); }

    void run (std::vector<RestoreBank> banks)
    {
        // The run lives only inside this call. Its result is copied out through onFinished into
        // the rig's member, which outlives it.
        RestoreRun restore (rig.manager, rig.context, clock, std::move (banks));
        restore.onFinished = [this] (const RestoreResult& r) { result = r; };
        restore.start();
        // At most 100 turns; the loop stops as soon as onFinished has set the result.
        for (int turn = 0; turn < 100 && ! result; ++turn)
        {
            // Snapshots the current session and its received count; the count is -1 while no
            // session is running.
            auto* before = restore.getCurrentSession();
            const auto received = before != nullptr ? before->getProgress().received : -1;
            rig.settle();
            // The clock jumps only when a whole settle changed nothing: the same session, with the
            // same count, and still no result. Only then is the run waiting for replies that will
            // never come. Jumping the clock sooner would end waits that real replies could still
            // fill.
            if (! result && before != nullptr && restore.getCurrentSession() == before && before->getProgress().received == received)
            {
                clock.advancePastAnyWait();
                before->checkTime();
            }
        }
        // A last settle lets any messages queued by the final step be handled before the test
        // reads the result.
        rig.settle();
    }

    // Stays empty until onFinished fires; the tests check has_value before reading it.
    std::optional<RestoreResult> result;
};
} // namespace

TEST (RestoreRun, WritesTheBankReadsItBackAndNamesExactlyThePatchTheWireDamaged)
{
    RestoreRig r;
    SimulatedLumo::Faults faults;
    // Damages the dump for Bank C program 42 on its way into the synthesizer. The read-back then
    // finds that slot, and only that slot, different.
    faults.corruptDumpAt = bankC * 128 + 42;
    r.setFaults (faults);

    const auto saved = bankFromBackup (bankC);
    r.run ({ saved });
    ASSERT_TRUE (r.result.has_value());
    const auto& result = *r.result;

    ASSERT_EQ (result.banks.size(), 1u);
    EXPECT_EQ (result.banks[0].written, 128);
    EXPECT_TRUE (result.banks[0].readBack);
    EXPECT_EQ (result.banks[0].differing, (std::vector<int> { 42 }));
    EXPECT_TRUE (result.banks[0].unread.empty());
    EXPECT_FALSE (result.isComplete());
    EXPECT_EQ (transferreport::restore (result),
               "Bank C: 128 patches written and read back; 1 patch differs from the file: 42 (\"Saved 42\").\n\n"
               "Write the bank again to put the file's patches in place.");

    // The synthesizer holds the file's patches, but for the damaged one; the editor banks are
    // untouched by the read-back.
    EXPECT_EQ (r.simulator().getPatch (bankC, 41), parametersOf (saved.patches[41]));
    // The damaged dump left slot 42 holding something other than the file's patch.
    EXPECT_NE (r.simulator().getPatch (bankC, 42), parametersOf (saved.patches[42]));
    // The read-back goes past the editor banks: Bank A and Bank B keep their tags.
    EXPECT_EQ (tagOf (r.store, 0, 41), "A41");
    EXPECT_EQ (tagOf (r.store, 1, 42), "B42");
    // One dump per program. The damaged patch is reported, not written a second time.
    EXPECT_EQ (r.simulator().countReceived (sysex::command::patchDump), 128);
}

TEST (RestoreRun, AnIntactRestoreSaysSoAndRomBanksAreNeverWritten)
{
    RestoreRig r;
    // Bank J is Flash ROM, so the run must skip it even though it was given one.
    auto rom = bankFromBackup (9); // bank J: Flash ROM
    r.run ({ bankFromBackup (0), rom, bankFromBackup (6) });
    ASSERT_TRUE (r.result.has_value());

    EXPECT_TRUE (r.result->isComplete());
    EXPECT_EQ (transferreport::restore (*r.result),
               "Bank A: 128 patches written, read back and identical to the file.\n"
               "Bank G: 128 patches written, read back and identical to the file.");
    std::set<int> written;
    // The test reads byte 4 of each received frame as the command and byte 6 as the bank number.
    for (const auto& frame : r.simulator().getReceivedFrames())
        if (frame[4] == sysex::command::patchDump)
            written.insert (frame[6]);
    // Only the two writable banks, A and G, got dumps; bank J got none.
    EXPECT_EQ (written, (std::set<int> { 0, 6 }));
    // Bank J still holds its init patch, so the ROM slot was left alone.
    EXPECT_EQ (r.simulator().getPatch (9, 0), SimulatedLumo::initialPatch (9, 0));
}

TEST (RestoreRun, CancelStopsAtTheNextPatchAndSaysWhatWasWritten)
{
    RestoreRig r;
    RestoreRun restore (r.rig.manager, r.rig.context, r.clock, { bankFromBackup (bankC) });
    restore.onFinished = [&] (const RestoreResult& result) { r.result = result; };
    restore.start();
    // Cancel comes before the run sends its first slice of dumps. This is why the report says 0 of
    // 128 and no dump reaches the simulator.
    restore.cancel(); // before the first slice of dumps
    r.rig.settle();

    ASSERT_TRUE (r.result.has_value());
    EXPECT_TRUE (r.result->cancelled);
    EXPECT_EQ (r.simulator().countReceived (sysex::command::patchDump), 0);
    EXPECT_EQ (transferreport::restore (*r.result), "The restore was cancelled.\n\nBank C: 0 of 128 patches written before Cancel; the bank is as it was. Not read back.");
}

TEST (RestoreRun, WhenTheWireStopsTheReportNamesThePatchesThatMayNotHaveArrived)
{
    // Lumo behind a DIN interface whose cable stops inside patch 40: the interface takes
    // dumps until its buffer is full, then the output gives up. Patches it still held are lost.
    SimulatedClock wireClock;
    // The DIN device runs on its own simulated clock, separate from the ManualClock the restore
    // uses for its waits.
    SimulatedDinDevice device (wireClock);
    SimulatorRig rig ({}, [&] (SimulatedLumo& synth) { return std::make_unique<DinCablePorts> (synth, device, false); });
    ManualClock clock;
    SimulatedDinDevice::Faults faults;
    // The wire stalls 100 bytes into patch 40. That is the bytes already on the wire, then 40
    // whole dumps (patches 0 to 39), then 100 more.
    faults.stallWireAfterBytes = (long) (device.wire().size() + 40 * sysex::patchDumpSize + 100);
    device.setFaults (faults);

    std::optional<RestoreResult> result;
    RestoreRun restore (rig.manager, rig.context, clock, { bankFromBackup (bankC) });
    restore.onFinished = [&] (const RestoreResult& r) { result = r; };
    restore.start();
    ASSERT_TRUE (pumpUntil ([&] { return result.has_value(); }));

    ASSERT_EQ (result->banks.size(), 1u);
    const auto written = result->banks[0].written;
    // The interface took more dumps into its buffer than the wire delivered. So the run counts
    // more than 41 as written, while only the first 40 arrived.
    ASSERT_GT (written, 41);
    EXPECT_EQ (transferreport::restore (*result),
               "Bank C: " + juce::String (written) + " of 128 patches written (patches 0 to " + juce::String (written - 1)
                   + "); the others are as they were. Patches 40 to " + juce::String (written - 1)
                   + " were still waiting in the MIDI interface and may not have reached Lumo. Not read back.\n\n"
                     "The MIDI output stopped taking data at patch " + juce::String (written) + " of Bank C.");
    rig.settle();
    // Exactly patches 0 to 39 reached the synthesizer whole.
    EXPECT_EQ (rig.simulator.countReceived (sysex::command::patchDump), 40);
}

TEST (TransferReports, ListsNumbersAndBanksAsPeopleWriteThem)
{
    struct Case
    {
        std::vector<int> numbers;
        const char* text;
        const char* banks;
    };
    // A run of three or more numbers in a row becomes "a to b", but a run of two stays listed ("1,
    // 2"). The last item is joined by "and". Banks use the same rule with letters.
    const Case cases[] = {
        { {}, "", "" },
        { { 5 }, "5", "F" },
        { { 5, 9 }, "5 and 9", "F and J" },
        { { 5, 9, 77 }, "5, 9 and 77", "F, J and BZ" },
        { { 0, 1, 2, 3, 9 }, "0 to 3 and 9", "A to D and J" },
        { { 1, 2, 4, 5, 6 }, "1, 2 and 4 to 6", "B, C and E to G" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (transferreport::numberList (c.numbers), c.text);
        // Each case lists its numbers in rising order, so back() is the largest. Bank letters are
        // checked only when that is below 26.
        if (c.numbers.empty() || c.numbers.back() < 26)
        {
            EXPECT_EQ (transferreport::bankList (c.numbers), c.banks);
        }
    }
}
