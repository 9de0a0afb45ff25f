#include "Utf8Text.h"

namespace lumo
{
namespace
{
/** Length of the valid UTF-8 sequence starting at data[0], or 0 if there is none. */
std::size_t validSequenceLength (const unsigned char* data, std::size_t available)
{
    const auto lead = data[0];
    std::size_t length = 0;
    juce::uint32 minimum = 0, value = 0;
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        length = 2, minimum = 0x80, value = lead & 0x1F;
    else if ((lead & 0xF0) == 0xE0)
        length = 3, minimum = 0x800, value = lead & 0x0F;
    else if ((lead & 0xF8) == 0xF0)
        length = 4, minimum = 0x10000, value = lead & 0x07;
    else
        return 0;

    if (length > available)
        return 0;
    for (std::size_t i = 1; i < length; ++i)
    {
        if ((data[i] & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (data[i] & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are not text.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    return length;
}
} // namespace

juce::String textFromUntrustedUtf8 (const char* data, std::size_t size)
{
    if (data == nullptr || size == 0)
        return {};

    const auto* bytes = reinterpret_cast<const unsigned char*> (data);
    juce::MemoryOutputStream clean (size + 8);
    for (std::size_t i = 0; i < size;)
    {
        const auto length = validSequenceLength (bytes + i, size - i);
        // A NUL would end the text early in JUCE's hands; it is not text either.
        if (length == 0 || bytes[i] == 0)
        {
            clean.write ("\xEF\xBF\xBD", 3);
            ++i;
            continue;
        }
        clean.write (bytes + i, length);
        i += length;
    }
    return clean.toUTF8();
}
} // namespace lumo
