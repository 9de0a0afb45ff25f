#pragma once

#include "library/Library.h"

#include <memory>

namespace lumo::cli
{
/** The user's patch library, opened as the window opens it: the file the program keeps
    ($XDG_DATA_HOME/lumo-manager/library.sqlite), made on first use, an older one brought
    forward, a damaged one moved aside. */
struct UserLibrary
{
    /** Null when a command that writes cannot use the library; `problem` then says why. */
    std::unique_ptr<library::Library> library;
    juce::String problem;
    /** What the user is to be told about the file once (a damaged file moved aside); may be
        empty. */
    juce::String notice;
};

UserLibrary openUserLibrary (bool forWriting);
} // namespace lumo::cli
