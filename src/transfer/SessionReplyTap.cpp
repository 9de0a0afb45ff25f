/*
 * Registers itself as the manager's reply tap when built and offers each incoming patch, multi and
 * multi-name reply to whatever session it is fed, then answers whether that reply is kept from the
 * stores. releaseAt drops the session and either leaves at once or polls the clock every 100 ms
 * until the deadline passes.
 */
#include "transfer/SessionReplyTap.h"

namespace lumo
{
SessionReplyTap::SessionReplyTap (MidiManager& m, Mode md, const TransferClock& c) : manager (m), mode (md), clock (c)
{
    // The check runs only in debug builds; in a release build the tap that stood there is silently
    // replaced.
    jassert (manager.getReplyTap() == nullptr); // one transfer at a time
    manager.setReplyTap (this);
}

SessionReplyTap::~SessionReplyTap()
{
    stopTimer();
    if (isInPlace())
        manager.setReplyTap (nullptr);
}

void SessionReplyTap::releaseAt (double untilMs)
{
    current = nullptr;
    releaseAtMs = untilMs;
    // A deadline already reached needs no timer: leaving at once lets the next transfer start
    // without waiting 100 ms.
    if (clock.nowMs() >= untilMs)
        return leave();
    startTimer (100);
}

void SessionReplyTap::timerCallback()
{
    if (clock.nowMs() >= releaseAtMs)
        leave();
}

void SessionReplyTap::leave()
{
    stopTimer();
    // Another tap may have been set since; clearing the manager's tap then would remove that one
    // instead.
    if (! isInPlace())
        return;
    manager.setReplyTap (nullptr);
}

bool SessionReplyTap::takePatchReply (const Byte* patch, Byte checksum, Byte bank, Byte program)
{
    // Decided before the session sees it: the answer that completes the session is its own.
    const bool late = ! feeding();
    if (current != nullptr)
        current->offerPatchReply (patch, checksum, bank, program);
    if (mode == Mode::take)
        return true;
    // An observing tap keeps a patch only when it came after its session ended and is for the
    // asked bank: with patchBank 3, a bank-3 reply during the session reaches the store, and one
    // after it is kept; with -1, no bank matches, so nothing is kept.
    return late && (int) bank == lateAnswers.patchBank;
}

bool SessionReplyTap::takeMultiReply (const Byte* payload, Byte number)
{
    const bool late = ! feeding();
    if (current != nullptr)
        current->offerMultiReply (payload, number);
    if (mode == Mode::take)
        return true;
    return late && lateAnswers.multis;
}

bool SessionReplyTap::takeMultiNameReply (Byte key1, Byte key2, const Byte* payload)
{
    if (current != nullptr)
        current->offerMultiNameReply (key1, key2, payload);
    // Names are never kept by an observing tap, since a name only labels multis already in the
    // bank.
    return mode == Mode::take;
}
} // namespace lumo
