#pragma once

#include "library/LibraryTypes.h"

#include <vector>

namespace lumo::library
{
/** A patch found in a file, with the bank and program bytes of its frame. */
struct FoundPatch
{
    PatchBytes patch {};
    Byte bank = 0;
    Byte program = 0;
};

struct PatchFrameScan
{
    std::vector<FoundPatch> patches;
    /** Frames that start as a patch but are cut short, carry a byte above 7F, lack their
        closing F7, or fail their checksum. */
    int damaged = 0;
};

/** Every patch frame (PatchDump, or the PatchReply a synthesizer answers with; both carry a
    patch the same way) anywhere in the data: other SysEx messages and stray bytes between
    frames are passed over. */
PatchFrameScan findPatchFrames (const Byte* data, size_t size);
} // namespace lumo::library
