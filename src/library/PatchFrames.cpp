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

    constexpr size_t patchHeaderBytes = 6;

    /** Whether the byte at `index` (1..5) of a frame's header is what a patch frame has there. */
    bool patchHeaderByte (size_t index, Byte b)
    {
        switch (index)
        {
            case 1: return b == sysex::manufacturerId;
            case 2: return b == sysex::modelId;
            case 3: return b < 0x80;
            case 4: return b == sysex::command::patchDump || b == sysex::command::patchReply;
            case 5: return b == 0x00;
        }
        return false;
    }

    enum class Start
    {
        notOurs,
        patchFrame,
        /** Our maker's and model's bytes, then the header ends early (the data ends, or a
            byte above 7F comes) with every byte there so far a patch frame's: a cut frame. */
        cutHeader
    };

    Start startOf (const Byte* data, size_t available)
    {
        constexpr size_t identifiedAfter = 3; // F0, maker, model
        for (size_t i = 1; i < patchHeaderBytes; ++i)
        {
            if (i >= available || data[i] >= 0x80)
                return i >= identifiedAfter ? Start::cutHeader : Start::notOurs;
            if (! patchHeaderByte (i, data[i]))
                return Start::notOurs;
        }
        return Start::patchFrame;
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
        const auto kind = startOf (start, available);
        if (kind == Start::cutHeader)
        {
            ++scan.damaged;
            ++position;
            continue;
        }
        if (kind == Start::notOurs)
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
