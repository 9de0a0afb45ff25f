#pragma once

#include "midi/SysexFrame.h"

#include <ostream>
#include <vector>

namespace lumo::test
{
/** What one sent ParameterChange frame says: parameter index and value. */
struct ParameterChange
{
    int index = -1;
    int value = -1;

    bool operator== (const ParameterChange& other) const { return index == other.index && value == other.value; }
    bool operator!= (const ParameterChange& other) const { return ! (*this == other); }
};

inline std::ostream& operator<< (std::ostream& out, const ParameterChange& change)
{
    return out << "(index " << change.index << ", value " << change.value << ")";
}

/** Reads a ParameterChange frame; any other frame reads as index -1, value -1, so that a list
    of sent frames keeps its length and order when compared. */
inline ParameterChange parameterChangeIn (const Bytes& frame)
{
    if (frame.size() != (size_t) sysex::parameterChangeSize || frame[4] != sysex::command::parameterChange)
        return {};
    return { ((frame[6] & 0x01) << 7) | frame[7], frame[8] };
}

inline std::vector<ParameterChange> parameterChangesIn (const std::vector<Bytes>& frames)
{
    std::vector<ParameterChange> changes;
    for (const auto& frame : frames)
        changes.push_back (parameterChangeIn (frame));
    return changes;
}
} // namespace lumo::test
