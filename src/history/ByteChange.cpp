/*
 * Helpers over the bytes that one history change touched. A byte whose after equals its before
 * counts as unchanged in every helper, because merging can bring a byte back to its start while it
 * stays in the list.
 */
#include "history/ByteChange.h"

#include <algorithm>

namespace lumo
{
bool anyByteDiffers (const std::vector<ByteChange>& bytes)
{
    return std::any_of (bytes.begin(), bytes.end(), [] (const ByteChange& b) { return b.before != b.after; });
}

bool byteDiffers (const std::vector<ByteChange>& bytes, int index)
{
    return std::any_of (bytes.begin(), bytes.end(), [index] (const ByteChange& b) { return b.index == index && b.before != b.after; });
}

const ByteChange* namingByte (const std::vector<ByteChange>& bytes, int key)
{
    auto subject = std::find_if (bytes.begin(), bytes.end(), [key] (const ByteChange& b) { return b.index == key && b.before != b.after; });
    if (subject == bytes.end())
        subject = std::find_if (bytes.begin(), bytes.end(), [] (const ByteChange& b) { return b.before != b.after; });
    return subject != bytes.end() ? &*subject : nullptr;
}

void absorbLaterBytes (std::vector<ByteChange>& bytes, const std::vector<ByteChange>& later)
{
    for (const auto& b : later)
    {
        // Example: {5: 10→20} absorbing {5: 20→30, 7: 1→2} gives {5: 10→30, 7: 1→2}; the later
        // change's before is not used.
        auto found = std::find_if (bytes.begin(), bytes.end(), [&b] (const ByteChange& mine) { return mine.index == b.index; });
        if (found != bytes.end())
            found->after = b.after;
        else
            bytes.push_back (b);
    }
}
} // namespace lumo
