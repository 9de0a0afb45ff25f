#pragma once

#include "library/Library.h"

#include <memory>

namespace lumo::cli
{
/** The user's patch library, opened as the window opens it: the file the program keeps
    ($XDG_DATA_HOME/lumo-manager/library.sqlite), an older one brought forward, a damaged one
    moved aside. */
struct UserLibrary
{
    /** Null when the command cannot use the library; `problem` then says why. */
    std::unique_ptr<library::Library> library;
    juce::String problem;
    /** What the user is to be told about the file once (a damaged file moved aside); may be
        empty. */
    juce::String notice;
};

enum class LibraryUse
{
    /** Reads what is there (and notes an export as a source): a library that does not exist
        yet is not made, for a search to say that there is none. */
    existing,
    /** Adds to it: made on first use, as the window makes it; refused when it cannot be
        written. */
    adding
};

UserLibrary openUserLibrary (LibraryUse use);

/** That there is no library yet, at the file where it would be, and what makes one. */
juce::String noLibraryYetText (const juce::File& file);
} // namespace lumo::cli
