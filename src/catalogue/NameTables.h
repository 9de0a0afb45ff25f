#pragma once

#include "catalogue/WavetableList.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

namespace lumo
{
/** The fixed name tables that turn parameter values into words. Each is built once, on first
    use, and shared read-only; the position of a name is the parameter value it stands for. The
    tables are juce::StringArrays so that views can fill lists with them directly
    (ComboBox::addItemList) and so that an out-of-range lookup through operator[] yields an empty
    string instead of reading past the end. */

/** 5 names, for the distortion algorithm (index 187). */
const juce::StringArray& DistortionAlgorithmNames();

/** 13 names, for the LFO clock (indices 99..101): "Internal", then the MIDI clock divisions. */
const juce::StringArray& LfoSyncNames();

/** 128 names, for the LFO shapes (indices 90..92), with the numbered shape families. */
const juce::StringArray& LfoShapeNames();

/** 35 names, for the source byte of a modulation slot; 0 is "-" (none). */
const juce::StringArray& ModSourceNames();

/** 83 names, for the destination bytes of a modulation slot; 0 is "-" (none). */
const juce::StringArray& ModDestinationNames();

/** 20 names, for the patch category (index 200). */
const juce::StringArray& CategoryNames();

/** 2 names, for the key mode (index 19): polyphonic, monophonic. */
const juce::StringArray& KeyModeNames();

/** 2 names, for the auxiliary oscillator mode (index 34): noise generator, ring modulator. */
const juce::StringArray& AuxOscillatorModeNames();

/** 72 names, for the oscillator wavetables (indices 28 and 44). */
const juce::StringArray& WavetableNames();

/** Number of waves in each wavetable. */
const std::array<std::int32_t, numWavetables>& WavetableSize() noexcept;

/** Global wave number of the first wave of each wavetable: the running sum of WavetableSize.
    Every wave of every wavetable has one global number, start of its table plus its position,
    from 0 to 4095. */
const std::array<std::int32_t, numWavetables>& WavetableStart() noexcept;
} // namespace lumo
