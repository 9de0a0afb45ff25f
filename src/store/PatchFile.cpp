/*
 * Writes patches as SysEx patch dumps: one frame for a single patch, and recordsPerBank frames
 * back to back for a bank. Reads such bytes back by scanning for frames, stopping at the first
 * frame that does not fit.
 */
#include "store/PatchFile.h"

#include "midi/SysexFrame.h"

#include <algorithm>

namespace lumo::patchfile
{
Bytes singlePatchFile (Byte device, const PatchRecord& patch)
{
    return sysex::patchDump (device, singlePatchBank, singlePatchProgram, patch.parameters());
}

// patches must point to recordsPerBank records; each frame's program is that record's index.
Bytes bankFile (Byte device, const PatchRecord* patches)
{
    Bytes file;
    file.reserve ((size_t) (recordSize * recordsPerBank));
    for (int program = 0; program < recordsPerBank; ++program)
    {
        auto frame = sysex::patchDump (device, sysex::bankFileBank, (Byte) program, patches[program].parameters());
        file.insert (file.end(), frame.begin(), frame.end());
    }
    return file;
}

std::vector<Record> readRecords (const Byte* data, std::size_t size)
{
    // After the F0: 7D 22 device 00 00 bank program (7 bytes), then the 224 parameter bytes,
    // the checksum and the byte where F7 belongs (226 bytes).
    constexpr std::size_t headerAfterStart = 7;
    constexpr std::size_t body = PatchRecord::numParameters + 2;

    std::vector<Record> records;
    std::size_t position = 0;

    // Frames beyond recordsPerBank are ignored.
    while ((int) records.size() < recordsPerBank)
    {
        while (position < size && data[position] != sysex::startByte)
            ++position;
        if (position >= size)
            break;
        ++position; // the F0

        // position is at most size here, so the subtraction cannot wrap.
        if (size - position < headerAfterStart)
            break;
        const Byte* header = data + position;
        // The device byte, the bank and the program are not checked, so a dump for any device is
        // read.
        if (header[0] != sysex::manufacturerId || header[1] != sysex::modelId || header[3] != sysex::command::patchDump
            || header[4] != 0x00)
            break;
        position += headerAfterStart;

        // A cut-off last frame ends reading; the records before it are kept.
        if (size - position < body)
            break;
        const Byte* parameters = data + position;
        position += body;

        Record record;
        std::copy (parameters, parameters + PatchRecord::numParameters, record.parameters.begin());
        // A record that fails either check is still returned, marked not intact.
        record.intact = patchChecksum (parameters) == parameters[PatchRecord::numParameters] && isSevenBitPatch (parameters);
        records.push_back (record);
    }

    return records;
}
} // namespace lumo::patchfile
