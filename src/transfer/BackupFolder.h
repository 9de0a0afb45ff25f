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

/** Writes the content through the safe writer, then reads the file back and compares it
    byte for byte; fails unless the file on the disk is exactly the content. */
juce::Result writeAndVerify (const juce::File& file, const Bytes& content);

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
