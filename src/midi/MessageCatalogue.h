#pragma once

#include "common/DeviceContext.h"
#include "midi/MidiManager.h"
#include "midi/SysexFrame.h"

namespace lumo
{
/** One builder per outgoing message. Each reads the device number (and part) from the main
    component at the moment of sending, lays out the frame with sysex:: functions, stamps it and
    hands it to MidiManager::sendMessage, and returns what became of it. None waits for a
    reply. */
class MessageCatalogue
{
public:
    MessageCatalogue (MidiManager& m, const DeviceContext& c) : manager (m), context (c) {}

    Byte deviceNumber() const { return context.getDeviceNumber(); }
    Byte partNumber() const { return context.getPartNumber(); }

    MidiManager::SendResult sendPatchDump (Byte bank, Byte program, const Byte* patch224) const;
    /** PatchDump to the edit buffer: bank 7F, the part number in the program byte. */
    MidiManager::SendResult sendEditBufferDump (const Byte* patch224) const;
    MidiManager::SendResult sendMultiDump (Byte number, const Byte* multi128) const;
    MidiManager::SendResult sendEditMultiDump (const Byte* multi128) const;
    MidiManager::SendResult sendParameterChange (int index, Byte value) const;
    MidiManager::SendResult sendMultiParameterChange (Byte part, Byte index, Byte value) const;
    MidiManager::SendResult sendGlobalParameterChange (bool on) const;
    MidiManager::SendResult sendPatchRequest (Byte bank, Byte program) const;
    MidiManager::SendResult sendMultiRequest (Byte number) const;
    MidiManager::SendResult sendMultiNameRequest (Byte key1, Byte key2) const;
    MidiManager::SendResult sendSystemInfoRequest() const;
    MidiManager::SendResult sendSerialNumberRequest() const;

private:
    MidiManager& manager;
    const DeviceContext& context;
};
} // namespace lumo
