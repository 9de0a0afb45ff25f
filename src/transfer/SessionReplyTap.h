#pragma once

#include "midi/MidiManager.h"
#include "transfer/TransferSession.h"

#include <juce_events/juce_events.h>

namespace lumo
{
/** Puts a transfer between the dispatcher and the stores for as long as it exists.

    Observing (a Get into an editor bank): while the session runs, each reply is shown to it and
    then goes on to its store, as always. Once the session has ended, the answers to its
    requests (`LateAnswers`) are kept from the stores: the Get has been reported and recorded
    as one step of the history, and a patch landing after it would make the report untrue,
    leave Undo restoring only part of the bank and overwrite the user's later moves without a
    step. Other replies go on to their stores. Taking (a backup, a read-back): every stored-slot patch reply,
    multi reply and multi name reply is kept from the stores, whether or not it answers the
    current session, so that nothing a backup asked for can change an editor bank. After the
    transfer a tap stays as long as answers may still be on their way (`releaseAfter`): a
    taking one keeps catching them, and either kind says, by standing in place, that the next
    transfer must wait, since a late answer would be taken for one of its own. */
class SessionReplyTap final : public ReplyTap, private juce::Timer
{
public:
    enum class Mode
    {
        observe,
        take
    };

    /** What an observing tap keeps from the stores once its session has ended. */
    struct LateAnswers
    {
        /** The synthesizer bank whose stored patches were asked for (-1: none). */
        int patchBank = -1;
        /** Whether multis were asked for. Their names may still come: a name only labels the
            multis already in the bank that play its patch. */
        bool multis = false;
    };

    SessionReplyTap (MidiManager& manager, Mode mode, const TransferClock& clock);
    ~SessionReplyTap() override;

    /** The session replies are offered to from now on (null: none). */
    void feed (TransferSession* session) noexcept { current = session; }

    /** For an observing tap: the answers its session asked for. */
    void setLateAnswers (LateAnswers late) noexcept { lateAnswers = late; }

    /** Stops feeding; leaves once the clock reads `untilMs`. */
    void releaseAt (double untilMs);

    /** Stops feeding; leaves once the answers to what `last` asked for can no longer come
        (at once when there was no session). */
    void releaseAfter (const TransferSession* last) { releaseAt (last != nullptr ? last->quietAtMs() : clock.nowMs()); }

    /** Whether it still stands between the dispatcher and the stores. */
    bool isInPlace() const noexcept { return manager.getReplyTap() == this; }

    bool takePatchReply (const Byte* patch224, Byte checksum, Byte bank, Byte program) override;
    bool takeMultiReply (const Byte* payload129, Byte number) override;
    bool takeMultiNameReply (Byte key1, Byte key2, const Byte* payload23) override;

private:
    void timerCallback() override;
    void leave();
    /** A session is fed and still waiting for its answers. */
    bool feeding() const noexcept { return current != nullptr && ! current->hasEnded(); }

    MidiManager& manager;
    Mode mode;
    const TransferClock& clock;
    TransferSession* current = nullptr;
    LateAnswers lateAnswers;
    double releaseAtMs = 0.0;

    JUCE_DECLARE_NON_COPYABLE (SessionReplyTap)
};
} // namespace lumo
