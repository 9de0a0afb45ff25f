/*
 * Builds each outgoing frame with a sysex:: function from the arguments plus the device number
 * and, where the message addresses the current part, the part number, both read from the context
 * at the moment of the call. The frame goes to MidiManager::sendFrame, whose result is returned
 * unchanged.
 */
#include "midi/MessageCatalogue.h"

namespace lumo
{
MidiManager::SendResult MessageCatalogue::sendPatchDump (Byte bank, Byte program, const Byte* patch) const
{
    return manager.sendFrame (sysex::patchDump (deviceNumber(), bank, program, patch));
}

MidiManager::SendResult MessageCatalogue::sendEditBufferDump (const Byte* patch) const
{
    // The edit buffer is addressed as bank editBufferBank, with the current part number in the
    // program position.
    return manager.sendFrame (sysex::patchDump (deviceNumber(), sysex::editBufferBank, partNumber(), patch));
}

MidiManager::SendResult MessageCatalogue::sendMultiDump (Byte number, const Byte* multi) const
{
    // Stored multis go out with bank byte 0x00; the edit multi uses editMultiBank with program
    // 0x00.
    return manager.sendFrame (sysex::multiDump (deviceNumber(), 0x00, number, multi));
}

MidiManager::SendResult MessageCatalogue::sendEditMultiDump (const Byte* multi) const
{
    return manager.sendFrame (sysex::multiDump (deviceNumber(), sysex::editMultiBank, 0x00, multi));
}

MidiManager::SendResult MessageCatalogue::sendParameterChange (int index, Byte value) const
{
    // Only this single-part change takes its part from the context; multi parameter changes name
    // their part explicitly.
    return manager.sendFrame (sysex::parameterChange (deviceNumber(), partNumber(), index, value));
}

MidiManager::SendResult MessageCatalogue::sendMultiParameterChange (Byte part, Byte index, Byte value) const
{
    return manager.sendFrame (sysex::multiParameterChange (deviceNumber(), part, index, value));
}

MidiManager::SendResult MessageCatalogue::sendGlobalParameterChange (bool on) const
{
    return manager.sendFrame (sysex::globalParameterChange (deviceNumber(), on));
}

MidiManager::SendResult MessageCatalogue::sendPatchRequest (Byte bank, Byte program) const
{
    return manager.sendFrame (sysex::patchRequest (deviceNumber(), bank, program));
}

MidiManager::SendResult MessageCatalogue::sendMultiRequest (Byte number) const { return manager.sendFrame (sysex::multiRequest (deviceNumber(), number)); }

MidiManager::SendResult MessageCatalogue::sendMultiNameRequest (Byte key1, Byte key2) const
{
    return manager.sendFrame (sysex::multiNameRequest (deviceNumber(), key1, key2));
}

MidiManager::SendResult MessageCatalogue::sendSystemInfoRequest() const { return manager.sendFrame (sysex::systemInfoRequest (deviceNumber())); }
MidiManager::SendResult MessageCatalogue::sendSerialNumberRequest() const { return manager.sendFrame (sysex::serialNumberRequest (deviceNumber())); }
} // namespace lumo
