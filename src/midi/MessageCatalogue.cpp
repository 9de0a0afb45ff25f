#include "midi/MessageCatalogue.h"

namespace lumo
{
void MessageCatalogue::sendPatchDump (Byte bank, Byte program, const Byte* patch) const
{
    manager.sendFrame (sysex::patchDump (deviceNumber(), bank, program, patch));
}

void MessageCatalogue::sendEditBufferDump (const Byte* patch) const
{
    manager.sendFrame (sysex::patchDump (deviceNumber(), sysex::editBufferBank, partNumber(), patch));
}

void MessageCatalogue::sendMultiDump (Byte number, const Byte* multi) const
{
    manager.sendFrame (sysex::multiDump (deviceNumber(), 0x00, number, multi));
}

void MessageCatalogue::sendEditMultiDump (const Byte* multi) const
{
    manager.sendFrame (sysex::multiDump (deviceNumber(), sysex::editMultiBank, 0x00, multi));
}

void MessageCatalogue::sendParameterChange (int index, Byte value) const
{
    manager.sendFrame (sysex::parameterChange (deviceNumber(), partNumber(), index, value));
}

void MessageCatalogue::sendMultiParameterChange (Byte part, Byte index, Byte value) const
{
    manager.sendFrame (sysex::multiParameterChange (deviceNumber(), part, index, value));
}

void MessageCatalogue::sendGlobalParameterChange (bool on) const
{
    manager.sendFrame (sysex::globalParameterChange (deviceNumber(), on));
}

void MessageCatalogue::sendPatchRequest (Byte bank, Byte program) const
{
    manager.sendFrame (sysex::patchRequest (deviceNumber(), bank, program));
}

void MessageCatalogue::sendMultiRequest (Byte number) const { manager.sendFrame (sysex::multiRequest (deviceNumber(), number)); }

void MessageCatalogue::sendMultiNameRequest (Byte key1, Byte key2) const
{
    manager.sendFrame (sysex::multiNameRequest (deviceNumber(), key1, key2));
}

void MessageCatalogue::sendSystemInfoRequest() const { manager.sendFrame (sysex::systemInfoRequest (deviceNumber())); }
void MessageCatalogue::sendSerialNumberRequest() const { manager.sendFrame (sysex::serialNumberRequest (deviceNumber())); }
} // namespace lumo
