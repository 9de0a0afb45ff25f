#pragma once

#include "common/Bytes.h"

#include <juce_core/juce_core.h>

#include <array>

namespace lumo
{
/** The display name of one multi, as the synthesizer reports it: at most 22 characters in 23
    bytes, always terminated by a zero byte. The bytes are kept as received; `text` makes them
    safe to show. */
class MultiName
{
public:
    static constexpr int maxLength = 22;

    MultiName() noexcept = default;
    explicit MultiName (const char* text) noexcept { setText (text); }

    /** Copies at most 22 bytes, stopping early at a zero byte, and terminates. */
    void setBytes (const Byte* source, std::size_t available) noexcept;

    /** The same for plain ASCII text. */
    void setText (const char* text) noexcept;

    /** The stored bytes up to the terminator. */
    const Byte* rawBytes() const noexcept { return storage.data(); }
    int length() const noexcept;

    /** The name for display: spaces, tabs and line breaks trimmed from both ends; any byte that
        is not printable ASCII (control characters, DEL, bytes above 7F) shown as '?', so the
        text is always plain, single-line and valid. */
    juce::String text() const;

    bool operator== (const MultiName& other) const noexcept { return storage == other.storage; }
    bool operator!= (const MultiName& other) const noexcept { return storage != other.storage; }

private:
    std::array<Byte, maxLength + 1> storage {};
};
} // namespace lumo
