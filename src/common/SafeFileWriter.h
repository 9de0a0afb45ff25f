#pragma once

#include <juce_core/juce_core.h>

namespace lumo
{
/** Replaces `target` with `size` bytes so that a failed save never costs the user the file
    they had: the bytes go to a temporary file beside the target, are flushed to the disk, and
    only then is the temporary file moved over the target. On any failure the old file is left
    as it was and the temporary file removed.

    A target that exists but is not a regular file (a device, a pipe) cannot be replaced that
    way; it is written directly, and every write error is still reported. */
juce::Result writeFileSafely (const juce::File& target, const void* data, size_t size);
} // namespace lumo
