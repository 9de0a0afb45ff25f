/*
 * Keeps a multi's name as raw bytes in a zero-padded array: setBytes and setText fill it, length
 * counts up to the first zero, and text trims and masks only a copy for display.
 */
#include "store/multi/MultiName.h"

#include <algorithm>
#include <cstring>

namespace lumo
{
namespace
{
    bool isTrimmable (Byte b) noexcept { return b == ' ' || b == '\t' || b == '\n' || b == '\r'; }
    bool isPrintableAscii (Byte b) noexcept { return b >= 0x20 && b <= 0x7E; }
} // namespace

void MultiName::setBytes (const Byte* source, std::size_t available) noexcept
{
    // Zeroing first means a shorter name leaves no bytes of an earlier one, and the 23rd byte
    // stays zero.
    storage.fill (0);
    const auto count = std::min (available, (std::size_t) maxLength);
    for (std::size_t i = 0; i < count && source[i] != 0; ++i)
        storage[i] = source[i];
}

void MultiName::setText (const char* text) noexcept
{
    setBytes (reinterpret_cast<const Byte*> (text), std::strlen (text));
}

int MultiName::length() const noexcept
{
    int n = 0;
    while (n < maxLength && storage[(std::size_t) n] != 0)
        ++n;
    return n;
}

juce::String MultiName::text() const
{
    int begin = 0, end = length();
    while (begin < end && isTrimmable (storage[(std::size_t) begin]))
        ++begin;
    while (end > begin && isTrimmable (storage[(std::size_t) (end - 1)]))
        --end;

    char shown[maxLength + 1] {};
    int n = 0;
    for (int i = begin; i < end; ++i)
    {
        const auto b = storage[(std::size_t) i];
        // Example: stored 'A', 0x07, 'B' shows as "A?B".
        shown[n++] = isPrintableAscii (b) ? static_cast<char> (b) : '?';
    }
    return juce::String (juce::CharPointer_ASCII (shown), (size_t) n);
}
} // namespace lumo
