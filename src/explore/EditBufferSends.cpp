/*
 * Plans how to bring the synthesizer's edit buffer to a wanted patch, and paces those sends to the
 * link's speed, so that while the link is busy only the newest wanted patch waits.
 */
#include "explore/EditBufferSends.h"

#include <algorithm>

namespace lumo::explore
{
namespace
{
    constexpr int arpeggiatorIndex = 11, keyModeIndex = 19;
}

EditBufferSend planEditBufferSend (const Patch& onSynth, const Patch& wanted)
{
    EditBufferSend send;
    for (int index = 0; index < numPatchParameters; ++index)
        if (onSynth[(size_t) index] != wanted[(size_t) index])
            send.indices.push_back (index);

    // At ten bytes a change against a 234-byte dump, 23 changes (230 bytes) still go singly, while
    // 24 (240 bytes) go as one dump.
    if ((int) send.indices.size() * parameterChangeBytes > editBufferDumpBytes)
    {
        send.whole = true;
        send.indices.clear();
        return send;
    }
    // Switch-offs to 0 of the two exclusive parameters move to the front, and the rest keep their
    // ascending order.
    std::stable_partition (send.indices.begin(), send.indices.end(), [&wanted] (int index) {
        return (index == arpeggiatorIndex || index == keyModeIndex) && wanted[(size_t) index] == 0;
    });
    return send;
}

void NewestWinsSends::reset (const Patch& synth)
{
    onSynth = synth;
    held.reset();
}

EditBufferSend NewestWinsSends::want (const Patch& wanted, double nowMs)
{
    if (nowMs < busyUntilMs)
    {
        held = wanted;
        return {};
    }
    held.reset();
    return sendNow (wanted, nowMs);
}

EditBufferSend NewestWinsSends::poll (double nowMs)
{
    if (! held.has_value() || nowMs < busyUntilMs)
        return {};
    const auto wanted = *held;
    held.reset();
    return sendNow (wanted, nowMs);
}

EditBufferSend NewestWinsSends::sendNow (const Patch& wanted, double nowMs)
{
    auto send = planEditBufferSend (onSynth, wanted);
    if (send.empty())
        return send;
    onSynth = wanted;
    // A dump of 234 bytes at 3,125 bytes a second keeps the link busy for about 74.9 ms.
    busyUntilMs = nowMs + 1000.0 * send.wireBytes() / bytesPerSecond;
    return send;
}
} // namespace lumo::explore
