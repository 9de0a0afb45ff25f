#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

namespace lumo
{
/** Text from bytes that claim to be UTF-8 but come from outside (a database file, a fuzzer,
    anything not written by this program a moment ago). JUCE reads past the end of a sized
    buffer that is not valid UTF-8, so invalid sequences are replaced here, byte by byte, with
    U+FFFD before JUCE sees them. */
juce::String textFromUntrustedUtf8 (const char* data, std::size_t size);
} // namespace lumo
