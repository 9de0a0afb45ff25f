// The library's search for patch frames in any file it imports.
// Invariants: it ends; every patch it finds carries 7-bit bytes and stands in the data as a
// whole frame with its checksum; found and damaged frames together never outnumber the F0
// bytes of the data.

#include "FuzzSupport.h"
#include "library/PatchFrames.h"
#include "midi/SysexFrame.h"

#include <algorithm>
#include <cstdlib>

using namespace lumo;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    const auto scan = library::findPatchFrames (data, size);

    for (const auto& found : scan.patches)
    {
        if (! isSevenBitPatch (found.patch.data()))
            std::abort();
        const auto frame = sysex::patchDump (0, found.bank, found.program, found.patch.data());
        const auto payload = frame.begin() + sysex::payloadOffset;
        const auto* match = std::search (data, data + size, payload, frame.end());
        if (match == data + size)
            std::abort();
    }

    const auto starts = (size_t) std::count (data, data + size, sysex::startByte);
    if (scan.patches.size() + (size_t) scan.damaged > starts)
        std::abort();
    return 0;
}
