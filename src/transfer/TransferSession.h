#pragma once

#include "midi/MidiManager.h"
#include "transfer/TransferPlan.h"
#include "transfer/TransferTiming.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <vector>

namespace lumo
{
/** One fetch from the synthesizer, run to an end the user can trust. The protocol never says
    "done", so the session counts: it sends the plan's requests, takes the replies its owner
    offers it (the owner sees them through the dispatcher), waits as long as the link's speed
    warrants, asks once more for what is still missing (at most twice), and ends with a result
    that lists every item that never arrived intact.

    Message thread only. The end is reported asynchronously, never from inside a send or an
    offered reply, so the owner may destroy the session from its `onFinished`. */
class TransferSession final : private juce::Timer, private juce::AsyncUpdater
{
public:
    static constexpr int maxRepeats = 2;

    enum class Outcome
    {
        complete,
        /** The waits ran out with items still missing. */
        incomplete,
        cancelled,
        /** No MIDI output is open: nothing was asked. */
        noOutput,
        /** The MIDI output stopped taking data. */
        outputFailed,
        /** The MIDI output or input went away (unplugged, switched off): ended at once. */
        deviceGone
    };

    struct Progress
    {
        int received = 0;
        int expected = 0;
        /** 0 for the first round of requests, then 1 and 2 for the repeats. */
        int round = 0;
    };

    struct Result
    {
        Outcome outcome = Outcome::incomplete;
        int expected = 0;
        int received = 0;
        /** Items that never arrived intact, ascending. */
        std::vector<int> missing;
        /** Those of `missing` whose last reply arrived damaged (the others never arrived). */
        std::vector<int> damaged;
        int repeats = 0;
        /** Whether any reply at all arrived. */
        bool anyReply = false;
        /** For deviceGone: the port that went away. */
        juce::String lostPort;

        bool isComplete() const noexcept { return outcome == Outcome::complete; }
    };

    TransferSession (MidiManager& manager, TransferPlan& plan, const TransferClock& clock, TransferTiming timing = {});
    ~TransferSession() override;

    std::function<void (const Progress&)> onProgress;
    std::function<void (const Result&)> onFinished;

    /** Sends the first round of requests (or ends at once when there is no output). */
    void start();

    /** Stops waiting; ends with `cancelled`. */
    void cancel();

    /** Ends the current round when its wait has run out, and the session when a port went
        away. A timer calls this; tests may too. */
    void checkTime();

    bool isRunning() const noexcept { return state == State::running; }
    /** It has ended (and reported, or is about to): nothing more is waited for. */
    bool hasEnded() const noexcept { return state == State::finished; }

    /** Requests of the last round whose answers have not come (yet): after the end, how many
        answers may still be on their way. */
    int outstanding() const noexcept;

    /** When the answers to requests already sent can no longer come: the end of the current
        wait while some are outstanding, now when none is. Until then a reply may still change
        whatever it lands in. */
    double quietAtMs() const;

    const Progress& getProgress() const noexcept { return progress; }
    const TransferPlan& getPlan() const noexcept { return plan; }

    // Replies, offered by the owner. True when the reply answers one of the plan's items.
    bool offerPatchReply (const Byte* patch224, Byte checksum, Byte bank, Byte program);
    bool offerMultiReply (const Byte* payload129, Byte number);
    bool offerMultiNameReply (Byte key1, Byte key2, const Byte* payload23);

private:
    enum class State
    {
        idle,
        running,
        finished
    };

    void timerCallback() override { checkTime(); }
    void handleAsyncUpdate() override;

    bool account (TransferPlan::Match match);
    bool deviceWentAway() const { return manager.getPortLosses() != lossesAtStart; }
    void sendRound (std::vector<int> items);
    void endRound();
    void finish (Outcome outcome);
    void extendDeadline();

    MidiManager& manager;
    TransferPlan& plan;
    const TransferClock& clock;
    TransferTiming timing;

    State state = State::idle;
    int lossesAtStart = 0;
    Progress progress;
    Result result;

    std::vector<bool> received, lastWasDamaged, inRound, answeredThisRound;
    std::vector<int> roundItems;
    int answeredInRound = 0;
    bool anyReply = false;
    double deadlineMs = 0.0;

    JUCE_DECLARE_NON_COPYABLE (TransferSession)
};
} // namespace lumo
