#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** The backup folder's dealings with the file system that each system does its own way
    (BackupFolderEntriesPosix.cpp, BackupFolderEntriesWindows.cpp). */
namespace lumo::backupfolder
{
/** What stands under a name that is no file, for a user who must find it. */
juce::String whatStandsAt (const juce::File& file);

/** A file or a link: what an earlier backup may have left under one of its names. */
bool isFileOrLink (const juce::File& file);

/** Anything at all under the name, a dangling link included. */
bool somethingStandsAt (const juce::File& file);

/** Moves a file or link one folder down, into `subfolder`. A link that names its target
    relative to where it stands is made anew so that it still points at the same file. */
bool moveInto (const juce::File& subfolder, const juce::File& item);

/** A new folder for earlier files, under a name nothing has yet (not even a dangling link). */
std::optional<juce::File> makeFolderForEarlierFiles (const juce::File& folder);

/** Removes the folder when it is empty; leaves it otherwise. */
void removeEmptyFolder (const juce::File& folder);
} // namespace lumo::backupfolder
