#pragma once

#include "catalogue/ParameterCatalogue.h"

#include <array>
#include <bitset>
#include <vector>

namespace lumo::explore
{
/** The 224 parameter bytes of a patch, byte i being parameter i. */
using Patch = std::array<Byte, numPatchParameters>;

/** One flag per parameter byte. */
using ByteSet = std::bitset<numPatchParameters>;

/** What the Explore operations may do with a parameter, read from its catalogue row. */
enum class ParameterKind
{
    /** A range from the catalogue's minimum to its maximum, where nearby values sound alike:
        it moves by steps and blends between sounds. */
    numeric,
    /** One of a list (a wavetable, a filter type, a modulation source, a switch): neighbours
        in the list have nothing in common, so it is only ever taken whole from one sound or
        drawn anew. */
    choice,
    /** The patch name: taken whole from one sound, never made up. */
    name,
    /** A byte no control sets (and the reserved ones): always kept as the source has it. */
    fixed
};

ParameterKind kindOf (const ParameterInfo& info) noexcept;

/** Something the operations change as a whole: one byte, or bytes that only mean something
    together. The voice mode is one list on the patch page but three bytes (hypersaw, dual
    mode, dual filters), and a mix of two modes' bytes is a mode neither sound had; the name's
    22 characters mixed from two names spell nothing. */
struct ExploreUnit
{
    ParameterKind kind = ParameterKind::fixed;
    /** The bytes, in index order; one for a numeric parameter or a one-byte choice. */
    std::vector<int> indices;
    /** For a one-byte unit: its legal values. */
    int minimum = 0, maximum = 0;
    /** For a choice of several bytes: every legal combination, in list order; empty
        otherwise. */
    std::vector<std::vector<Byte>> options;

    bool isSingleByte() const noexcept { return indices.size() == 1; }
    int index() const noexcept { return indices.front(); }
    /** Whether two patches agree on every byte of the unit. */
    bool sameIn (const Patch& a, const Patch& b) const noexcept;
    /** Copies the unit's bytes from one patch to another. */
    void copy (const Patch& from, Patch& to) const noexcept;
};

/** Every unit the operations may change (no fixed bytes), in index order of their first byte.
    Built once from the catalogue. */
const std::vector<ExploreUnit>& exploreUnits();

/** The bytes that are never changed whatever the locks: those no control sets, and the
    reserved ones. */
const ByteSet& fixedBytes();
} // namespace lumo::explore
