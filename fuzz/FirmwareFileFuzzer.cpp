// Firmware update files: recognition and the cutting into messages that the transfer sends.
// Invariants: the messages cut from a file are exactly its bytes, back to back, each F0..F7
// with a body below the limit; a file that recognition accepts carries its version at offsets
// 12 and 13 and is cut, from its first byte, into whole messages up to a FirmwareEnd, so a
// transfer of it can never stop half way on a damaged message.

#include "FuzzSupport.h"
#include "firmware/FirmwareFile.h"

using namespace lumo;

namespace
{
/** Cuts the bytes as the transfer does; returns whether a FirmwareEnd was reached. */
bool cutIntoMessages (const uint8_t* data, size_t size)
{
    juce::MemoryInputStream stream (data, size, false);
    FirmwareMessageReader reader (stream);
    size_t consumed = 0;

    for (;;)
    {
        auto outcome = reader.readNext();
        if (outcome != FirmwareMessageReader::Outcome::message)
        {
            LUMO_FUZZ_CHECK (reader.message().empty());
            return false;
        }

        const auto& m = reader.message();
        LUMO_FUZZ_CHECK (m.size() >= 2 && m.front() == 0xF0 && m.back() == 0xF7);
        LUMO_FUZZ_CHECK (m.size() - 2 < FirmwareMessageReader::bodyLimit);
        LUMO_FUZZ_CHECK (consumed + m.size() <= size);
        LUMO_FUZZ_CHECK (std::equal (m.begin(), m.end(), data + consumed));
        consumed += m.size();

        if (reader.isFirmwareEnd())
            return true;
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzz::initialiseJuce();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static auto file = fuzz::scratchFile ("update.syx");

    const bool reachesEnd = cutIntoMessages (data, size);

    fuzz::writeScratch (file, data, size);
    auto check = checkFirmwareFile (file);
    LUMO_FUZZ_CHECK (check.outcome != FirmwareFileCheck::Outcome::cannotOpen);

    if (check.outcome == FirmwareFileCheck::Outcome::accepted)
    {
        LUMO_FUZZ_CHECK (size >= 16);
        LUMO_FUZZ_CHECK (data[0] == 0xF0 && data[1] == 0x7D && data[2] == 0x22 && data[4] == 0x15);
        LUMO_FUZZ_CHECK (check.versionMajor == data[12] && check.versionMinor == data[13]);
        const uint8_t* last = data + size - 9;
        LUMO_FUZZ_CHECK (last[0] == 0xF0 && last[1] == 0x7D && last[2] == 0x22 && last[3] == 0x11 && last[4] == 0x16);
        LUMO_FUZZ_CHECK (reachesEnd);
    }
    return 0;
}
