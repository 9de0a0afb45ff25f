#include "store/multi/MultiBankFile.h"

#include "midi/SysexFrame.h"

namespace lumo::multibankfile
{
Bytes serialise (const Bank& bank, Byte deviceNumber)
{
    Bytes file;
    file.reserve (fileSize);
    for (int n = 0; n < numMultis; ++n)
    {
        auto message = sysex::multiDump (deviceNumber, 0x00, static_cast<Byte> (n), bank[(std::size_t) n].data());
        file.insert (file.end(), message.begin(), message.end());
    }
    return file;
}

namespace
{
    /** A cursor over the buffer that never moves past its end. */
    class Reader
    {
    public:
        Reader (const Byte* d, std::size_t s) noexcept : data (d), size (s) {}

        bool skipToStartByte() noexcept
        {
            while (position < size)
                if (data[position++] == sysex::startByte)
                    return true;
            return false;
        }

        /** The next `count` bytes, or nullptr (consuming what is left) when fewer remain. */
        const Byte* take (std::size_t count) noexcept
        {
            if (size - position < count)
            {
                position = size;
                return nullptr;
            }
            auto* start = data + position;
            position += count;
            return start;
        }

    private:
        const Byte* data;
        std::size_t size;
        std::size_t position = 0;
    };

    // After the F0: 7D 22 device 01 00 bank number, then the record, its checksum and F7.
    constexpr std::size_t headerRest = 7;
    constexpr std::size_t bodySize = MultiRecord::size + 2;

    bool isMultiDumpHeader (const Byte* h) noexcept
    {
        return h[0] == sysex::manufacturerId && h[1] == sysex::modelId && h[3] == sysex::command::multiDump && h[4] == 0x00;
    }
} // namespace

ParseResult parse (const Byte* data, std::size_t size)
{
    ParseResult result;
    result.records.reserve (numMultis);
    Reader reader (data, size);

    for (int slot = 0; slot < numMultis; ++slot)
    {
        const Byte* header = reader.skipToStartByte() ? reader.take (headerRest) : nullptr;
        const Byte* body = header != nullptr && isMultiDumpHeader (header) ? reader.take (bodySize) : nullptr;
        if (body == nullptr)
        {
            result.endedEarly = true;
            break;
        }

        // body: 128 record bytes, the checksum, and a final byte that is not examined.
        MultiRecord record = InitMulti;
        if (isIntactMulti (body, body[MultiRecord::size]))
            record.assign (body);
        else
            result.damaged.push_back (slot);
        result.records.push_back (record);
    }
    return result;
}
} // namespace lumo::multibankfile
