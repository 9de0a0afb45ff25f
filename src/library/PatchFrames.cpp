#include "library/PatchFrames.h"

#include "midi/SysexFrame.h"

#include <algorithm>

namespace lumo::library
{
namespace
{
    constexpr size_t frameSize = (size_t) sysex::patchDumpSize;
    constexpr size_t headerSize = (size_t) sysex::payloadOffset;
    constexpr size_t checksumOffset = headerSize + PatchRecord::numParameters;

    bool startsPatchFrame (const Byte* data, size_t available)
    {
        if (available < 6)
            return false;
        const Byte command = data[4];
        return data[1] == sysex::manufacturerId && data[2] == sysex::modelId && data[3] < 0x80
               && (command == sysex::command::patchDump || command == sysex::command::patchReply) && data[5] == 0x00;
    }
} // namespace

PatchFrameScan findPatchFrames (const Byte* data, size_t size)
{
    PatchFrameScan scan;
    size_t position = 0;

    while (position < size)
    {
        const auto* start = std::find (data + position, data + size, sysex::startByte);
        position = (size_t) (start - data);
        if (position >= size)
            break;

        const size_t available = size - position;
        if (! startsPatchFrame (start, available))
        {
            ++position; // another message, or stray bytes: look for the next start
            continue;
        }

        // Every byte after the F0 up to the closing F7 must be 7-bit; a byte above 7F cuts the
        // frame short (often the next message's F0), and the search goes on from there.
        const size_t body = std::min (available, frameSize - 1);
        const auto* endOfData = std::find_if (start + 1, start + body, [] (Byte b) { return b >= 0x80; });
        if (available < frameSize || endOfData != start + frameSize - 1 || start[frameSize - 1] != sysex::endByte)
        {
            ++scan.damaged;
            position = (size_t) (endOfData - data); // the first byte that does not belong
            continue;
        }

        const Byte* parameters = start + headerSize;
        if (patchChecksum (parameters) != start[checksumOffset])
            ++scan.damaged;
        else
        {
            FoundPatch found;
            std::copy (parameters, parameters + PatchRecord::numParameters, found.patch.begin());
            found.bank = start[6];
            found.program = start[7];
            scan.patches.push_back (found);
        }
        position += frameSize;
    }
    return scan;
}
} // namespace lumo::library
