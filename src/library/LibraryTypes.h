#pragma once

#include "common/Bytes.h"
#include "store/PatchRecord.h"
#include "store/PatchSightings.h"
#include "library/SoundLineage.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace lumo::library
{
using SoundId = std::int64_t;
using ListId = std::int64_t;
/** Milliseconds since 1970 (UTC), as juce::Time counts them. */
using TimeMs = std::int64_t;

using PatchBytes = std::array<Byte, PatchRecord::numParameters>;
using NameBytes = std::array<Byte, PatchRecord::nameLength>;

// The kinds of source and a patch's source are the stores' (they report what they see).
using lumo::numSourceKinds;
using lumo::PatchSource;
using lumo::SourceKind;

/** "Bank fetch", "Backup", "File", "Commit", "Export", "Add to Library", "Lumo edit buffer". */
juce::String sourceKindText (SourceKind kind);

/** Where exactly, in words: "Bank C, slot 12", "/home/me/Pads.syx, slot 3", "Add to Library". */
juce::String sourceText (const PatchSource& source);

/** One patch as it reached the program, with where and when. */
struct PatchSighting
{
    PatchBytes patch {};
    PatchSource source;
    TimeMs time = 0;
    /** Set when the patch was made by an Explore operation and not yet changed since. */
    SoundLineage lineage;

    static PatchSighting of (const Byte* patch224, PatchSource source, TimeMs time);
};

/** One row of the library's table. */
struct SoundRow
{
    SoundId id = 0;
    /** The name it was last seen with, trailing spaces dropped. */
    juce::String name;
    int category = 0;
    int voiceMode = 0;
    int wavetable1 = 0;
    int wavetable2 = 0;
    TimeMs firstSeen = 0;
    SourceKind lastSourceKind = SourceKind::addToLibrary;
    TimeMs lastSourceTime = 0;
    bool favourite = false;
    bool hidden = false;

    // Words for the values, from the catalogue's tables; empty for a value outside them.
    juce::String categoryName() const;
    juce::String voiceModeName() const;
    juce::String wavetable1Name() const;
    juce::String wavetable2Name() const;
};

struct NameRecord
{
    /** The 22 bytes exactly as the patch held them. */
    NameBytes bytes {};
    /** The bytes as text (each byte one character), trailing spaces dropped. */
    juce::String text;
    TimeMs firstSeen = 0;
};

struct SourceRecord
{
    PatchSource source;
    /** When it was first seen from this source, and last. */
    TimeMs time = 0;
    TimeMs lastTime = 0;
    /** How many times it was seen from this source. */
    int count = 1;
    /** The name the patch had when it came from this source. */
    juce::String name;
};

/** One parent of a sound made by an Explore operation. */
struct LineageParent
{
    std::uint64_t fingerprint = 0;
    /** The sound it is in the library; 0 while the library does not have it. */
    SoundId sound = 0;
    /** Its name in the library when the library has it, else the name it had when the child
        was made. */
    juce::String name;
};

/** Where a sound made by an Explore operation came from, as the library keeps it. */
struct LineageDetails
{
    /** "merge", "randomise"... as the operation named itself. */
    juce::String operation;
    int amountPercent = 0;
    std::uint64_t seed = 0;
    /** In the order the operation took them (at most Library::maximumParentsRead of them). */
    std::vector<LineageParent> parents;
    /** Parents after those, only counted (a damaged or hostile file may list any number). */
    std::int64_t parentsLeftOut = 0;
};

struct SoundDetails
{
    SoundRow row;
    /** Every name the sound has had, oldest first. */
    std::vector<NameRecord> names;
    /** Every distinct source, oldest first. */
    std::vector<SourceRecord> sources;
    /** Set for a sound made by an Explore operation. */
    std::optional<LineageDetails> lineage;
    /** Sounds in the library made from this one. */
    std::int64_t children = 0;
};

/** A sound's relative, and how far from it: 1 for a parent or a child, 2 for a grandparent or
    a grandchild... */
struct FamilyMember
{
    SoundRow row;
    int generations = 1;
};

/** How far family() looks, so that a file with an enormous (or hostile) family tree never
    makes it read without end. */
struct FamilyLimits
{
    int generations = 32;
    /** Relatives found at most, on each side. */
    int members = 1000;
};

/** A sound with its ancestors and descendants in the library. A sound met on both sides (a
    family tree that loops) is listed once, as an ancestor. */
struct SoundFamily
{
    SoundRow sound;
    /** Parents first, then grandparents...; within a generation in the parents' order. */
    std::vector<FamilyMember> ancestors;
    /** Children first, then grandchildren...; within a generation oldest first. */
    std::vector<FamilyMember> descendants;
    /** A limit stopped the search: there may be more relatives than these. */
    bool cutShort = false;
};

enum class MarkFilter
{
    any,       // every sound (hidden ones only with includeHidden)
    favourite,
    hidden,
    neither    // neither favourite nor hidden
};

enum class SortColumn
{
    name,
    category,
    voiceMode,
    wavetable1,
    wavetable2,
    firstSeen,
    lastSource,
    favourite
};

/** What the table shows: the search text and the filters, and the order. */
struct SoundQuery
{
    /** Any part of a name (current or earlier), a category, a voice mode or a wavetable name;
        case is ignored; leading and trailing spaces are dropped. */
    juce::String text;
    MarkFilter marks = MarkFilter::any;
    bool includeHidden = false;
    std::optional<int> category;
    std::optional<int> voiceMode;
    /** Sounds that came at least once from this kind of source. */
    std::optional<SourceKind> sourceKind;
    SortColumn sort = SortColumn::name;
    bool descending = false;
};

/** The number of matching rows and the rows of one window of them. */
struct SoundPage
{
    std::int64_t count = 0;
    std::int64_t offset = 0;
    std::vector<SoundRow> rows;
};

struct SoundList
{
    ListId id = 0;
    juce::String name;
    int size = 0;
};

struct Neighbour
{
    SoundRow row;
    /** 0 for an identical sound; each parameter adds at most 1. */
    double distance = 0.0;
};
} // namespace lumo::library
