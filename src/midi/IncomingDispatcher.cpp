// The incoming dispatcher: thru forwarding, then checking and routing of the main input's
// SysEx frames to the store or page that owns their data.

#include "midi/MidiManager.h"
#include "midi/SysexFrame.h"

namespace lumo
{
void MidiManager::dispatchIncoming (const juce::String& sourceName, const juce::MidiMessage& message)
{
    // The sources are matched against the names remembered when the inputs were chosen: asking
    // the port system for its list would enumerate the system's devices for every message.

    // Step 1: everything from the thru input goes out unchanged (unless a firmware transfer
    // holds the line, in which case sendMessage drops it).
    if (thruInput.deliveringName == sourceName && hasOutput())
        sendMessage (message);

    // Step 2: only the main input's messages are examined further.
    if (mainInput.deliveringName != sourceName)
        return;

    auto size = message.getRawDataSize();
    if (size > 0)
        dispatchSysex (message.getRawData(), (std::size_t) size);
}

void MidiManager::dispatchSysex (const Byte* frame, std::size_t size)
{
    using namespace sysex;

    // Step 3: frame check. Every read below stays inside the minimum size of its command.
    if (! hasLumoHeader (frame, size) || size < 6)
        return;
    if (frame[3] != DeviceId || frame[5] != 0x00 || soundStore == nullptr)
        return;

    const auto commandByte = frame[4];
    const auto minimum = minimumIncomingSize (commandByte);
    if (minimum == 0 || size < minimum)
        return;

    const Byte b6 = frame[6], b7 = frame[7];
    const Byte* payload = frame + payloadOffset;
    // The payload runs to the end of the frame; the trailing F7 is not part of it.
    const std::size_t payloadSize = size - payloadOffset - (frame[size - 1] == endByte ? 1 : 0);

    // Step 4: route by command.
    switch (commandByte)
    {
        case command::parameterChange:
        {
            // A value (or address) above 7F cannot come from the synthesizer: the frame is
            // damaged, and nothing of it may reach the edit buffer.
            if (b6 > 0x7F || b7 > 0x7F || frame[8] > 0x7F)
                break;
            const auto& context = soundStore->deviceContext();
            if (context.isParameterSyncOn() && parameterPart (b6) == context.getPartNumber())
            {
                soundStore->receiveParameterChange (parameterIndex (b6, b7), frame[8]);
            }
            break;
        }

        case command::patchReply:
        {
            const Byte checksumByte = frame[payloadOffset + patchSize];
            // The edit buffer is never part of a bulk transfer: its replies always go to the store.
            if (b6 != editBufferBank && replyTap != nullptr && b7 <= 0x7F && replyTap->takePatchReply (payload, checksumByte, b6, b7))
                break;
            if (b6 == editBufferBank || b7 <= 0x7F)
                soundStore->receivePatchReply (payload, checksumByte, b6, b7);
            break;
        }

        case command::multiReply:
            if (b7 > 0x7F)
                break;
            if (replyTap != nullptr && replyTap->takeMultiReply (payload, b7))
                break;
            if (multiStore != nullptr)
                multiStore->receiveMultiReply (payload, b7);
            break;

        case command::multiNameReply:
            if (replyTap != nullptr && replyTap->takeMultiNameReply (b6, b7, payload))
                break;
            if (multiStore != nullptr)
                multiStore->receiveMultiNameReply (b6, b7, payload);
            break;

        case command::systemInfo:
            if (firmwarePage != nullptr)
                firmwarePage->showSystemInformation (payload, payloadSize);
            break;

        case command::firmwareAck:
            if (firmwarePage != nullptr)
                firmwarePage->signalFirmwareAck (frame[8]);
            break;

        case command::serialNumber:
            if (firmwarePage != nullptr)
                firmwarePage->showSerialNumber (payload, payloadSize);
            break;

        default:
            break;
    }
}
} // namespace lumo
