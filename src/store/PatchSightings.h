#pragma once

#include "common/Bytes.h"

#include <juce_core/juce_core.h>

namespace lumo
{
/** Where a patch came from. The numbers are stored in library files: never renumber. */
enum class SourceKind : int
{
    bankFetch = 1,    // a Get Bank or single-patch reply: bank letter and slot
    backup = 2,       // a backup folder: its path, bank and slot
    file = 3,         // a patch or bank file (loaded, dropped or imported): its path, slot for bank files
    commit = 4,       // written to the synthesizer: bank and slot
    exportFile = 5,   // saved or exported to a file: its path, slot for bank files
    addToLibrary = 6, // the user's "Add to Library"
    editBuffer = 7    // Lumo's edit buffer (Sync from Synth, or a patch Lumo sent of itself): no bank or slot
};

constexpr int numSourceKinds = 7;

struct PatchSource
{
    SourceKind kind = SourceKind::addToLibrary;
    /** Synthesizer bank 0..25 (shown as A..Z), or -1 for none. */
    int bank = -1;
    /** Slot or program 0..127, or -1 for none. */
    int slot = -1;
    /** The file, or the backup folder; empty for none. */
    juce::String path;
};

/** Told of every patch that reaches the program: replies, loaded files, commits, saves and
    backups. The stores and transfers call it in the middle of their work on the message
    thread, so an implementation copies what it needs and returns at once; it never waits for
    a disk or a lock held while writing. */
class PatchSightings
{
public:
    virtual ~PatchSightings() = default;

    virtual void patchSeen (const Byte* patch224, const PatchSource& source) = 0;
};
} // namespace lumo
