#pragma once

// Builds firmware update files for tests and benchmarks from the program's own frame layouts.

#include "common/Bytes.h"
#include "midi/MessageReceivers.h"
#include "midi/SysexFrame.h"
#include "support/TemporaryFolders.h"

#include <juce_core/juce_core.h>

namespace lumo::test
{
/** Command byte of the firmware blocks between FirmwareStart and FirmwareEnd (never examined). */
constexpr Byte firmwareBlockCommand = 0x17;

/** `count` arbitrary 7-bit bytes, the same for the same seed: firmware as a file carries it. */
inline Bytes firmwarePayload (std::size_t count, juce::int64 seed)
{
    juce::Random random (seed);
    Bytes bytes (count);
    for (auto& b : bytes)
        b = static_cast<Byte> (random.nextInt (128));
    return bytes;
}

/** FirmwareStart: F0 7D 22 device 15, seven arbitrary data bytes, major (offset 12), minor
    (offset 13), two more arbitrary data bytes, F7. */
inline Bytes firmwareStartMessage (Byte major, Byte minor, Byte device = 0x11)
{
    Bytes frame { sysex::startByte, sysex::manufacturerId, sysex::modelId, device, sysex::command::firmwareStart };
    auto data = firmwarePayload (9, 0x15 + major * 256 + minor);
    frame.insert (frame.end(), data.begin(), data.begin() + 7);
    frame.push_back (major);
    frame.push_back (minor);
    frame.insert (frame.end(), data.begin() + 7, data.end());
    frame.push_back (sysex::endByte);
    return frame;
}

/** A firmware block whose body (the bytes between F0 and F7) is `bodySize` bytes long (at
    least 4): F0 7D 22 11, the block command, then arbitrary 7-bit bytes that depend on `index`
    (byte 5 included: only frames the program builds carry 00 there). */
inline Bytes firmwareBlock (int index, std::size_t bodySize)
{
    Bytes frame { sysex::startByte, sysex::manufacturerId, sysex::modelId, 0x11, firmwareBlockCommand };
    const auto data = firmwarePayload (bodySize > 4 ? bodySize - 4 : 0, 1000 + index);
    frame.insert (frame.end(), data.begin(), data.end());
    frame.push_back (sysex::endByte);
    return frame;
}

/** FirmwareEnd: F0 7D 22 device 16, three arbitrary data bytes, F7. */
inline Bytes firmwareEndMessage (Byte device = 0x11)
{
    Bytes frame { sysex::startByte, sysex::manufacturerId, sysex::modelId, device, sysex::command::firmwareEnd };
    auto data = firmwarePayload (3, 0x16);
    frame.insert (frame.end(), data.begin(), data.end());
    frame.push_back (sysex::endByte);
    return frame;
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
        : folder (lumo::test::uniqueTemporaryFolder ("lumo-firmware-test"))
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
