#pragma once

#include "common/DeviceContext.h"
#include "midi/MidiManager.h"
#include "midi/SysexFrame.h"

namespace lumo
{
/** One builder per outgoing message. Each reads the device number (and part) from the main
    component at the moment of sending, lays out the frame with sysex:: functions, stamps it and
    hands it to MidiManager::sendMessage. None waits for a reply. */
class MessageCatalogue
{
public:
    MessageCatalogue (MidiManager& m, const DeviceContext& c) : manager (m), context (c) {}

    Byte deviceNumber() const { return context.getDeviceNumber(); }
    Byte partNumber() const { return context.getPartNumber(); }

    void sendPatchDump (Byte bank, Byte program, const Byte* patch224) const;
    /** PatchDump to the edit buffer: bank 7F, the part number in the program byte. */
    void sendEditBufferDump (const Byte* patch224) const;
    void sendMultiDump (Byte number, const Byte* multi128) const;
    void sendEditMultiDump (const Byte* multi128) const;
    void sendParameterChange (int index, Byte value) const;
    void sendMultiParameterChange (Byte part, Byte index, Byte value) const;
    void sendGlobalParameterChange (bool on) const;
    void sendPatchRequest (Byte bank, Byte program) const;
    void sendMultiRequest (Byte number) const;
    void sendMultiNameRequest (Byte key1, Byte key2) const;
    void sendSystemInfoRequest() const;
    void sendSerialNumberRequest() const;

private:
    MidiManager& manager;
    const DeviceContext& context;
};
} // namespace lumo
