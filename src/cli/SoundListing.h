#pragma once

#include "cli/Output.h"
#include "library/Library.h"

#include <functional>
#include <optional>

namespace lumo::cli
{
/** How a listing of the library's sounds went. */
struct SoundListingOutcome
{
    /** Every sound the query finds. */
    std::int64_t count = 0;
    /** The sounds written. */
    std::int64_t listed = 0;
    /** `shouldStop` said so before the end. */
    bool stopped = false;
    /** Why the library could not be read to the end; empty when it could. */
    juce::String readError;
};

/** Lists the sounds the query finds (at most `limit`) through `output`, reading them from the
    library a window at a time and writing each as it comes, so that neither the rows nor the
    text of a large library is ever held whole: one line per sound (its number, name, category,
    voice mode, wavetables and marks, separated by tabs), or with --json an object per sound in
    "sounds", after "count". `shouldStop` is asked before each sound; once it says yes nothing
    more is written. The command then ends through the output's result(), which closes the list. */
SoundListingOutcome listSounds (library::Library& library, const library::SoundQuery& query, std::optional<std::int64_t> limit, Output& output,
                                const std::function<bool()>& shouldStop);

/** A name as one field of a line: a patch name may hold any byte, a tab or a line break too;
    each control character becomes "?". */
juce::String asOneField (const juce::String& text);
} // namespace lumo::cli
