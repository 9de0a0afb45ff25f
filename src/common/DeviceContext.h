#pragma once

#include <cstdint>

namespace lumo
{
/** What every outgoing message needs to know at the moment it is built: the synthesizer's
    SysEx device number, the part that edit-buffer messages address, and whether parameter
    changes reported by the synthesizer are applied. The main component implements it. */
class DeviceContext
{
public:
    virtual ~DeviceContext() = default;

    /** Device number for byte 3 of outgoing frames; 0..31 in normal use. */
    virtual std::uint8_t getDeviceNumber() const = 0;

    /** Part 0..7 carried by ParameterChange and edit-buffer PatchDump frames. */
    virtual std::uint8_t getPartNumber() const = 0;

    virtual bool isParameterSyncOn() const = 0;
};
} // namespace lumo
