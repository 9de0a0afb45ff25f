#pragma once

#include "common/Bytes.h"
#include "store/PatchRecord.h"

#include <array>
#include <vector>

/** Patch and bank files: PatchDump frames stored back to back, so that any SysEx tool can send
    them to the synthesizer. A single-patch file holds one frame for bank 7F, program 7F; a bank
    file 128 frames for bank 7E, programs 0..127. */
namespace lumo::patchfile
{
constexpr int recordSize = 234;
constexpr int recordsPerBank = 128;
constexpr std::int64_t minimumFileSize = recordSize;
constexpr std::int64_t maximumFileSize = 131071;
constexpr Byte singlePatchBank = 0x7F;
constexpr Byte singlePatchProgram = 0x7F;

/** A single-patch file for the given patch. */
Bytes singlePatchFile (Byte device, const PatchRecord& patch);

/** A bank file: `patches` points at 128 records, saved as programs 0..127. */
Bytes bankFile (Byte device, const PatchRecord* patches);

/** One record found in a file. */
struct Record
{
    std::array<Byte, PatchRecord::numParameters> parameters {};
    /** The checksum matched and every byte is 7-bit; otherwise the record stands for a
        damaged patch. */
    bool intact = false;
};

/** The records at the start of a file's content, at most 128. Bytes before each record's F0
    are skipped; the first record without the PatchDump header (or cut short) ends the list. */
std::vector<Record> readRecords (const Byte* data, std::size_t size);
} // namespace lumo::patchfile
