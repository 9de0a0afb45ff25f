// Get Bank and Get Multi Bank seen through to the end, against the simulated synthesizer: the
// replies land in the stores as before, and the session counts them, asks again for what is
// missing and ends with a result that names every slot concerned.

#include "midi/SysexFrame.h"
#include "store/multi/MultiStore.h"
#include "transfer/LibrarianFetch.h"
#include "transfer/TransferReports.h"
#include "transfer/TransferTestSupport.h"

using namespace lumo;
using namespace lumo::test;

namespace
{
constexpr int bankC = 2;

/** Runs a Get to its end: the replies are handled, and each time the session waits only for
    what will never come, the clock jumps past the wait. */
TransferSession::Result runToEnd (TransferRig& t, TransferSession& session)
{
    std::optional<TransferSession::Result> result;
    session.onFinished = [&] (const TransferSession::Result& r) { result = r; };
    session.start();
    for (int turn = 0; turn < 20 && ! result; ++turn)
    {
        // Only when a whole settle brought nothing does the session wait for what never comes.
        const auto before = session.getProgress();
        t.rig.settle();
        const auto after = session.getProgress();
        if (! result && before.received == after.received && before.round == after.round)
        {
            t.clock.advancePastAnyWait();
            session.checkTime();
            drainMessageQueue();
        }
    }
    EXPECT_TRUE (result.has_value());
    return result.value_or (TransferSession::Result {});
}

int countRequests (TransferRig& t, Byte command)
{
    return t.simulator().countReceived (command);
}
} // namespace

TEST (TransferSession, LostRepliesAreAskedForAgainUntilTheBankIsComplete)
{
    TransferRig t;
    t.tagEditorBanks();
    SimulatedLumo::Faults faults;
    faults.loseReplyOnce = { bankC * 128 + 5, bankC * 128 + 9, bankC * 128 + 77 };
    t.setFaults (faults);

    auto fetch = LibrarianFetch::patchBank (t.rig.manager, t.rig.context, t.store, 0, bankC, t.clock);
    std::vector<TransferSession::Progress> progress;
    fetch->getSession().onProgress = [&] (const TransferSession::Progress& p) { progress.push_back (p); };
    const auto result = runToEnd (t, fetch->getSession());

    EXPECT_EQ (result.outcome, TransferSession::Outcome::complete);
    EXPECT_EQ (result.received, 128);
    EXPECT_EQ (result.repeats, 1);
    EXPECT_TRUE (result.missing.empty());
    EXPECT_EQ (countRequests (t, sysex::command::patchRequest), 128 + 3); // only the missing ones again
    for (int slot = 0; slot < 128; ++slot)
        EXPECT_EQ (tagOf (t.store, 0, slot), SimulatedLumo::initialPatchName (bankC, slot)) << slot;
    EXPECT_EQ (t.store.getReceiveBank(), 0);
    ASSERT_FALSE (progress.empty());
    EXPECT_EQ (progress.back().received, 128);
    EXPECT_EQ (transferreport::patchBankGet (result, bankC, 0), "Bank C: 128 of 128 patches received into Editor Bank A.");
}

TEST (TransferSession, ABankThatNeverAnswersEndsAfterTheWaitTheLinkWarrants)
{
    TransferRig t;
    t.tagEditorBanks();
    SimulatedLumo::Faults faults;
    faults.silentBank = bankC;
    t.setFaults (faults);

    auto fetch = LibrarianFetch::patchBank (t.rig.manager, t.rig.context, t.store, 1, bankC, t.clock);
    auto& session = fetch->getSession();
    std::optional<TransferSession::Result> result;
    session.onFinished = [&] (const TransferSession::Result& r) { result = r; };
    session.start();
    t.rig.settle();

    // 128 replies of 234 bytes at DIN speed, twice over, plus the allowance.
    const TransferTiming din;
    const double wait = 2.0 * 128 * 234 * 1000.0 / 3125.0 + din.allowanceMs;
    t.clock.advanceMs (wait - 50.0);
    session.checkTime();
    drainMessageQueue();
    EXPECT_FALSE (result.has_value());
    EXPECT_TRUE (session.isRunning());

    t.clock.advanceMs (100.0);
    session.checkTime();
    drainMessageQueue();
    ASSERT_TRUE (result.has_value());
    EXPECT_EQ (result->outcome, TransferSession::Outcome::incomplete);
    EXPECT_EQ (result->missing.size(), 128u);
    EXPECT_EQ (result->repeats, 0); // a synthesizer that answers nothing is not asked again
    EXPECT_EQ (countRequests (t, sysex::command::patchRequest), 128);
    EXPECT_EQ (tagOf (t.store, 1, 0), "B0"); // nothing changed
    EXPECT_EQ (transferreport::patchBankGet (*result, bankC, 1),
               "Lumo did not answer: none of the 128 patches of Bank C arrived, so Editor Bank B is unchanged.\n\n"
               "Please check that MIDI from Lumo is connected and selected, and that Lumo's Device ID is the one chosen here.");
}

TEST (TransferSession, SlotsThatStayMissingAreNamedAndKeepTheirContent)
{
    TransferRig t;
    t.tagEditorBanks();
    // Lost every time they are asked for (the first request and both repeats), and one reply
    // that arrives damaged on the first request only.
    SimulatedLumo::Faults faults;
    for (int round = 0; round < 3; ++round)
        for (int program : { 5, 9, 77 })
            faults.loseReplyOnce.push_back (bankC * 128 + program);
    t.setFaults (faults);

    auto fetch = LibrarianFetch::patchBank (t.rig.manager, t.rig.context, t.store, 0, bankC, t.clock);
    const auto result = runToEnd (t, fetch->getSession());

    EXPECT_EQ (result.outcome, TransferSession::Outcome::incomplete);
    EXPECT_EQ (result.missing, (std::vector<int> { 5, 9, 77 }));
    EXPECT_TRUE (result.damaged.empty());
    EXPECT_EQ (result.repeats, TransferSession::maxRepeats);
    EXPECT_EQ (countRequests (t, sysex::command::patchRequest), 128 + 3 + 3);
    for (int slot : { 5, 9, 77 })
        EXPECT_EQ (tagOf (t.store, 0, slot), "A" + juce::String (slot));
    EXPECT_EQ (tagOf (t.store, 0, 6), SimulatedLumo::initialPatchName (bankC, 6));
    EXPECT_EQ (transferreport::patchBankGet (result, bankC, 0),
               "Bank C: 125 of 128 patches received into Editor Bank A.\n\n"
               "No reply for patches 5, 9 and 77, even after asking again: those slots kept their old content.\n\n"
               "Patches Lumo still sends will land in Editor Bank A as they arrive.");
}

TEST (TransferSession, ADamagedReplyIsAskedForAgain)
{
    TransferRig t;
    SimulatedLumo::Faults faults;
    faults.corruptChecksumReplies = 1; // the reply for program 0
    t.setFaults (faults);

    auto fetch = LibrarianFetch::patchBank (t.rig.manager, t.rig.context, t.store, 0, bankC, t.clock);
    const auto result = runToEnd (t, fetch->getSession());

    EXPECT_EQ (result.outcome, TransferSession::Outcome::complete);
    EXPECT_EQ (result.repeats, 1);
    // The store took the damaged reply as the init patch, as always, and then the good one.
    EXPECT_EQ (tagOf (t.store, 0, 0), SimulatedLumo::initialPatchName (bankC, 0));
}

TEST (TransferSession, WithoutAnOutputNothingIsAskedAndNothingWaited)
{
    TransferRig t;
    t.rig.manager.openOutput (-1);
    auto fetch = LibrarianFetch::patchBank (t.rig.manager, t.rig.context, t.store, 0, bankC, t.clock);
    std::optional<TransferSession::Result> result;
    fetch->getSession().onFinished = [&] (const TransferSession::Result& r) { result = r; };
    fetch->getSession().start();
    drainMessageQueue();
    ASSERT_TRUE (result.has_value());
    EXPECT_EQ (result->outcome, TransferSession::Outcome::noOutput);
    EXPECT_EQ (t.simulator().getReceivedFrames().size(), 0u);
}

TEST (TransferSession, CancelStopsWaitingAndTheAnswersThatComeAfterItStayOutOfTheStores)
{
    TransferRig t;
    t.tagEditorBanks();
    SimulatedLumo::Faults faults;
    faults.loseReplyOnce = { bankC * 128 + 3 };
    t.setFaults (faults);

    auto fetch = LibrarianFetch::patchBank (t.rig.manager, t.rig.context, t.store, 0, bankC, t.clock);
    std::optional<TransferSession::Result> result;
    fetch->getSession().onFinished = [&] (const TransferSession::Result& r) { result = r; };
    fetch->getSession().start();
    fetch->getSession().cancel();
    t.rig.settle();

    ASSERT_TRUE (result.has_value());
    EXPECT_EQ (result->outcome, TransferSession::Outcome::cancelled);
    EXPECT_EQ (result->received, 0);
    // The replies already asked for came anyway; the bank is as the result says: untouched.
    EXPECT_TRUE (fetch->isCatchingReplies());
    for (int slot : { 0, 3, 100, 127 })
        EXPECT_EQ (tagOf (t.store, 0, slot), "A" + juce::String (slot)) << slot;
    fetch.reset();

    // Multis likewise.
    MultiStore multis (t.rig.context, t.rig.manager, t.notifier);
    const auto before = multis.getMulti (40);
    auto multiFetch = LibrarianFetch::multiBank (t.rig.manager, t.rig.context, multis, t.clock);
    multiFetch->getSession().start();
    multiFetch->getSession().cancel();
    t.rig.settle();
    EXPECT_EQ (multis.getMulti (40), before);
}

TEST (TransferSession, GetMultiBankCountsTheMultisWhileTheStoreTakesThemAndTheirNames)
{
    TransferRig t;
    MultiStore multis (t.rig.context, t.rig.manager, t.notifier);
    SimulatedLumo::Faults faults;
    faults.corruptChecksumReplies = 2; // multis 0 and 1 arrive damaged the first time
    t.setFaults (faults);

    auto fetch = LibrarianFetch::multiBank (t.rig.manager, t.rig.context, multis, t.clock);
    const auto result = runToEnd (t, fetch->getSession());
    t.rig.settle();

    EXPECT_EQ (result.outcome, TransferSession::Outcome::complete);
    EXPECT_EQ (result.repeats, 1);
    for (int n : { 0, 1, 100 })
    {
        EXPECT_EQ (Bytes (multis.getMulti (n).bytes.begin(), multis.getMulti (n).bytes.end()), t.simulator().getMulti (n)) << n;
        EXPECT_EQ (multis.multiName (n), SimulatedLumo::initialPatchName (n % 26, n)) << n;
    }
    EXPECT_EQ (transferreport::multiBankGet (result), "128 of 128 multis received. Their names follow as Lumo sends them.");
}
