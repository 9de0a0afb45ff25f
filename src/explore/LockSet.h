#pragma once

#include "explore/ExploreParameters.h"

#include <juce_core/juce_core.h>

namespace lumo::explore
{
/** The parameters the Explore operations leave as they are: a locked byte of a result is the
    source's byte exactly. Locks are kept per byte; a parameter is named as the catalogue names
    it ("Patch Level"), and the name's 22 characters go by one name, "Patch Name". */
class LockSet
{
public:
    /** Nothing locked. */
    LockSet() = default;

    /** What a user starts with: the name and category, and the parameters that leave a patch
        unusable or surprising when changed blindly (see defaultLockNames()). */
    static LockSet defaults();

    bool isLocked (int index) const noexcept;
    void setLocked (int index, bool locked) noexcept;

    /** Every byte of the parameter so named (upper or lower case alike, spaces around
        ignored); false, and nothing changed, for a name the catalogue does not have. */
    bool setLocked (const juce::String& parameterName, bool locked);

    /** Every parameter a page shows, in one step. */
    void setPageLocked (ParameterView page, bool locked) noexcept;

    /** Every choice parameter (lists and switches), in one step. */
    void setChoicesLocked (bool locked) noexcept;

    /** The names of the locked parameters, one per line, in catalogue order: what the
        settings keep. */
    juce::String toText() const;

    /** The locks the text names; a line that names no parameter is left out (and added to
        `unknown` when given), so that a settings file from another version still loads. */
    static LockSet fromText (const juce::String& text, juce::StringArray* unknown = nullptr);

    const ByteSet& bytes() const noexcept { return locked; }

    bool operator== (const LockSet& other) const noexcept { return locked == other.locked; }
    bool operator!= (const LockSet& other) const noexcept { return ! (*this == other); }

private:
    ByteSet locked;
};

/** The catalogue names of the parameters locked by default, and why (README: Explore). */
const juce::StringArray& defaultLockNames();

/** The byte indices the catalogue gives that name (several for "Patch Name"); empty for an
    unknown name. */
std::vector<int> parameterIndicesNamed (const juce::String& parameterName);
} // namespace lumo::explore
