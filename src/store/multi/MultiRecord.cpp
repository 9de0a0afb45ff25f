/*
 * Gives the captions of a part's 16 bytes, copies a record in, and checks whether received bytes
 * may be taken as a multi.
 */
#include "store/multi/MultiRecord.h"

#include "midi/SysexFrame.h"

#include <algorithm>

namespace lumo
{
const char* multipart::nameOf (int byte) noexcept
{
    static const char* const names[MultiRecord::partSize] = { "Line Output", "MIDI Chan",    "Final Level",  "Post-FX Pan",
                                                              "Patch Bank",  "Patch Num",    "Transpose",    "Fine Tune",
                                                              "Low Range",   "Up Range",     "MIDI Receive", "Program",
                                                              "FX Enables",  "MDFX/Phaser",  "EQ/Formant",   "Delay/Reverb" };
    // A byte outside 0..15 gets an empty caption rather than a read past the table.
    return byte >= 0 && byte < MultiRecord::partSize ? names[byte] : "";
}

void MultiRecord::assign (const Byte* source128) noexcept
{
    std::copy (source128, source128 + size, bytes.begin());
}

bool isIntactMulti (const Byte* data128, Byte checksum) noexcept
{
    if (sysex::checksum (data128, MultiRecord::size) != checksum)
        return false;
    // The checksum is compared first; even with a match, any byte above 7F rejects the multi.
    return std::all_of (data128, data128 + MultiRecord::size, [] (Byte b) { return b <= 0x7F; });
}
} // namespace lumo
