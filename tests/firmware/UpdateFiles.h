#pragma once

// Builds firmware update files for tests and benchmarks from the program's own frame layouts.

#include "common/Bytes.h"
#include "midi/MessageReceivers.h"
#include "midi/SysexFrame.h"

#include <juce_core/juce_core.h>

namespace lumo::test
{
/** Command byte of the firmware blocks between FirmwareStart and FirmwareEnd (never examined). */
constexpr Byte firmwareBlockCommand = 0x17;

/** FirmwareStart: F0 7D 22 device 15 00 00 00, four data bytes, major (offset 12), minor
    (offset 13), two more data bytes, F7. */
inline Bytes firmwareStartMessage (Byte major, Byte minor, Byte device = 0x11)
{
    auto frame = sysex::header (device, sysex::command::firmwareStart, 0x00, 0x00);
    for (Byte b : { Byte (0x01), Byte (0x02), Byte (0x03), Byte (0x04), major, minor, Byte (0x05), Byte (0x06) })
        frame.push_back (b);
    frame.push_back (sysex::endByte);
    return frame;
}

/** A firmware block whose body (the bytes between F0 and F7) is `bodySize` bytes long (at
    least 7), filled with 7-bit data that depends on `index`. */
inline Bytes firmwareBlock (int index, std::size_t bodySize)
{
    auto frame = sysex::header (0x11, firmwareBlockCommand, static_cast<Byte> ((index >> 7) & 0x7F), static_cast<Byte> (index & 0x7F));
    while (frame.size() < bodySize + 1)
        frame.push_back (static_cast<Byte> ((frame.size() * 7 + (std::size_t) index) & 0x7F));
    frame.push_back (sysex::endByte);
    return frame;
}

/** FirmwareEnd: F0 7D 22 device 16 00 00 00 F7. */
inline Bytes firmwareEndMessage (Byte device = 0x11)
{
    return sysex::request (device, sysex::command::firmwareEnd, 0x00, 0x00);
}

inline void append (Bytes& to, const Bytes& more) { to.insert (to.end(), more.begin(), more.end()); }

/** FirmwareStart, `blocks` blocks of the given body size, FirmwareEnd. */
inline Bytes makeUpdateFile (Byte major, Byte minor, int blocks, std::size_t blockBodySize = 64)
{
    auto file = firmwareStartMessage (major, minor);
    for (int i = 0; i < blocks; ++i)
        append (file, firmwareBlock (i, blockBodySize));
    append (file, firmwareEndMessage());
    return file;
}

/** A folder of its own under the system's temporary folder, removed with everything in it. */
class TemporaryFolder
{
public:
    TemporaryFolder()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("lumo-firmware-test", ""))
    {
        folder.createDirectory();
    }

    ~TemporaryFolder() { folder.deleteRecursively(); }

    juce::File write (const juce::String& name, const Bytes& bytes) const
    {
        auto file = folder.getChildFile (name);
        file.replaceWithData (bytes.data(), bytes.size());
        if (bytes.empty())
            file.create(); // replaceWithData deletes the file instead of emptying it
        return file;
    }

    const juce::File folder;
};
} // namespace lumo::test
