#pragma once

#include "store/PatchRecord.h"
#include "store/multi/MultiBankFile.h"
#include "store/multi/MultiName.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

/** The files of a backup folder: one bank file per synthesizer bank, "Lumo Bank A.syx" to
    "Lumo Bank Z.syx" (the format the patch page's Load and Save buttons use), one multi bank
    file "Lumo Multis.syx" (the multi page's format), and "Lumo Multi Names.txt", which lists
    the name the synthesizer gave each multi (multi files have no room for names). */
namespace lumo::backupfolder
{
constexpr int numBanks = 26;
constexpr int numRamBanks = 7;
constexpr int patchesPerBank = 128;

juce::String bankFileName (int bank);
juce::String multiFileName();
juce::String multiNamesFileName();

/** Every file name a backup may write, banks first. */
juce::StringArray allFileNames();

/** Writes the content under one of the backup's names through the safe writer, then reads the
    file back (never more than the content's length and a byte) and compares it byte for byte;
    fails unless the file on the disk is exactly the content. The folder is the user's, but the
    names in it are the program's: a symbolic link standing under the name is replaced by the
    file, never followed, and anything else that is no file (a folder, a named pipe, a device)
    is left alone, which the error says. */
juce::Result writeAndVerify (const juce::File& file, const Bytes& content);

/** Where the symbolic link under this name points, as the link says it; empty when no link
    stands there. */
juce::String linkTarget (const juce::File& file);

/** The backup's names under which something stands in the folder, whatever it is: a dangling
    link is an earlier backup's file as much as a file is. */
juce::StringArray existingFileNames (const juce::File& folder);

/** Files of an earlier backup moved out of the way of a new one. */
struct MovedAside
{
    /** The folder they went to (inside the backup folder), when any went. */
    juce::File folder;
    juce::StringArray moved;
    /** Those that could not be moved, and so still stand under their names. */
    juce::StringArray notMoved;
};

/** Moves the files (and links) standing under `names` into a new folder "Earlier backup" (or
    "Earlier backup 2", ...) inside `folder`, under the same names: there they no longer pass
    for part of the backup beside them, and the folder is itself one that Restore can read.
    Anything else under those names (a folder, a pipe, a device) was never a backup's and stays. */
MovedAside moveAside (const juce::File& folder, const juce::StringArray& names);

/** One file of a backup, its content ready. */
struct PendingFile
{
    juce::String name;
    Bytes content;
    /** When set, the file is written only if the file of this name was saved: a names file
        is no use without the multis it names. */
    juce::String onlyWith;
};

/** What became of one file of a backup. */
struct WrittenFile
{
    juce::String name;
    bool saved = false;
    /** Why it was not saved, when it was tried. */
    juce::String writeError;
    /** Not tried, because the file it goes with was not saved. */
    bool skipped = false;
    /** Where the symbolic link that the saved file replaced pointed; empty when none stood there. */
    juce::String replacedLink;
};

struct WrittenBackup
{
    /** In the order of the files given. */
    std::vector<WrittenFile> files;
    /** The earlier backup's files that this one did not replace, moved out of its way. */
    MovedAside earlierFiles;
};

/** Writes a backup's files into the folder, in order, each through writeAndVerify; then, once
    anything is saved, moves aside whatever an earlier backup left under the names that were not
    saved now, so that the folder never mixes two backups. A folder that holds only an earlier
    backup is left as it is when nothing could be saved. Works on the disk for as long as it
    takes: never on the message thread. */
WrittenBackup writeBackup (const juce::File& folder, const std::vector<PendingFile>& files);

/** Why a backup cannot go into this folder; empty when it can. */
juce::String whyNotABackupFolder (const juce::File& folder);

/** The text of the names file: one line per multi, "<number>: <name>". */
juce::String multiNamesText (const std::vector<std::optional<MultiName>>& names);

/** What a backup folder holds for one bank. */
struct BankFile
{
    enum class Status
    {
        /** 128 records, every one intact. */
        complete,
        missing,
        /** Unreadable, fewer than 128 records, or a damaged record: not fit to write back. */
        unusable
    };

    Status status = Status::missing;
    std::vector<PatchRecord> patches;
    juce::String problem;
};

BankFile readBankFile (const juce::File& folder, int bank);

/** The same for any bank file. */
BankFile readBankFile (const juce::File& file);
} // namespace lumo::backupfolder
