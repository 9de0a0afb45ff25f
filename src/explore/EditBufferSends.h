#pragma once

#include "explore/ExploreParameters.h"

#include <optional>
#include <vector>

namespace lumo::explore
{
/** Bytes on the wire of one parameter change (header, value, end) and of one edit-buffer dump
    (header, 224 bytes, checksum, end). */
constexpr int parameterChangeBytes = 10;
constexpr int editBufferDumpBytes = 234;

/** How the synthesizer's edit buffer is brought from one patch to another: the bytes that
    differ as parameter changes, or, when those would take longer on the wire than the patch
    whole, one edit-buffer dump. */
struct EditBufferSend
{
    bool whole = false;
    /** The bytes to send as parameter changes (when not whole), in the order to send them:
        the arpeggiator or the monophonic key mode being switched off first, since the two
        exclude each other. */
    std::vector<int> indices;

    bool empty() const noexcept { return ! whole && indices.empty(); }
    int wireBytes() const noexcept { return whole ? editBufferDumpBytes : (int) indices.size() * parameterChangeBytes; }
};

EditBufferSend planEditBufferSend (const Patch& onSynth, const Patch& wanted);

/** Sends that follow a pointer (the morph pad) on a link of limited speed without ever
    queueing behind it: a send goes out only when the link is free (by the time the last one
    takes on the wire); meanwhile only the newest patch is held, and it goes out when the link
    frees. The clock is the caller's, so that tests turn it by hand. */
class NewestWinsSends
{
public:
    /** The slowest link the program may be on: a DIN cable, 31,250 baud at 10 bits a byte. */
    static constexpr double dinBytesPerSecond = 31250.0 / 10.0;

    explicit NewestWinsSends (double linkBytesPerSecond = dinBytesPerSecond) noexcept : bytesPerSecond (linkBytesPerSecond) {}

    /** What the synthesizer holds now (when a drag begins); nothing is held. */
    void reset (const Patch& onSynth);

    /** The patch the pointer now asks for: what to send at once (the link is free), or an
        empty send when the link is busy, the patch then held as the newest (replacing any
        held before). */
    EditBufferSend want (const Patch& wanted, double nowMs);

    /** Called now and then while something is held: what to send when the link has become
        free (the held patch), or an empty send. */
    EditBufferSend poll (double nowMs);

    bool isHolding() const noexcept { return held.has_value(); }
    /** When the last send will have left the wire. */
    double linkFreeAtMs() const noexcept { return busyUntilMs; }
    /** The patch the synthesizer holds once the sends so far have arrived. */
    const Patch& getOnSynth() const noexcept { return onSynth; }

private:
    EditBufferSend sendNow (const Patch& wanted, double nowMs);

    double bytesPerSecond;
    Patch onSynth {};
    std::optional<Patch> held;
    double busyUntilMs = -1.0e300;
};
} // namespace lumo::explore
