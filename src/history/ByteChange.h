#pragma once

#include "common/Bytes.h"

#include <vector>

namespace lumo
{
/** One byte of a record, as it was before a change and after it. */
struct ByteChange
{
    int index;
    Byte before;
    Byte after;
};

/** Whether any of `bytes` ends other than it began. */
bool anyByteDiffers (const std::vector<ByteChange>& bytes);

/** Whether the byte at `index` is among `bytes` and ends other than it began. */
bool byteDiffers (const std::vector<ByteChange>& bytes, int index);

/** The byte a step is named after: the one at `key` when it changed, else the first that
    changed; null when none did. */
const ByteChange* namingByte (const std::vector<ByteChange>& bytes, int key);

/** Takes the bytes of a later change into `bytes`: a byte both touched keeps its first
    "before" and takes the later "after"; one only the later change touched is added in its
    order, so a restore still sends in the order the edits sent. */
void absorbLaterBytes (std::vector<ByteChange>& bytes, const std::vector<ByteChange>& later);
} // namespace lumo
