#pragma once

#include "common/Bytes.h"
#include "store/PatchRecord.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

namespace lumo
{
constexpr int numPatchParameters = PatchRecord::numParameters;

/** How a control shows a stored value v, and how the value to send comes back from the control
    (see ControlMapping.h for the conversions). */
enum class DisplayRule : std::uint8_t
{
    none,         // no control in any view; the byte is stored, copied and sent unchanged
    value,        // the control shows v
    minus64,      // bipolar: the control shows v - 64 (-64..+63) and sends x + 64
    minus24,      // coarse tune: the control shows v - 24 (-24..+24) and sends x + 24
    quarterSteps, // EQ gain: the control shows (v - 64) / 4 in steps of 0.25
    selectorItem, // drop-down list whose item identifiers start at 1: identifier v + 1
    listPosition, // drop-down list selected by position from 0: position v
    radio,        // a group of buttons, one per value
    toggle,       // a two-state button, on when v is 1
    voiceMode,    // one of the three bytes behind the patch page's voice-mode selector
    packedRadio,  // two radio groups over bit fields: bits 0-1 tuning option, bit 2 shape
    text          // one printable character of the patch name
};

/** The editor views, as flags: a parameter may be shown in, or change the layout of, more
    than one. */
enum ParameterView : std::uint16_t
{
    noView = 0,
    patchView = 1 << 0,              // PatchEditorPage: patch-wide settings, name and category
    oscillatorView = 1 << 1,         // OscillatorGroupEditorPage
    envelopeView = 1 << 2,           // EgEditorPage
    lfoView = 1 << 3,                // LfoEditorPage
    modMatrix123View = 1 << 4,       // ModMat123EditorPage, slots 1-3
    modMatrix456View = 1 << 5,       // ModMat456EditorPage, slots 4-6
    filterAmpView = 1 << 6,          // FilterAmpEditorPage
    eqDistDelayView = 1 << 7,        // EqDistDelayEditorPage
    phaserChorusReverbView = 1 << 8, // PhaserChorusReverbEditorPage
    arpeggiatorView = 1 << 9         // ArpeggiatorEditorPage
};

using ParameterViews = std::uint16_t;

/** The name table whose entries a parameter's values stand for. */
enum class ParameterNames : std::uint8_t
{
    none,
    distortionAlgorithms,
    lfoSync,
    lfoShapes,
    modSources,
    modDestinations,
    wavetables,
    categories,
    keyModes,
    auxOscillatorModes
};

/** The table for `names`, or nullptr for ParameterNames::none. */
const juce::StringArray* nameTableFor (ParameterNames names);

/** One row of the catalogue: what parameter byte `index` means to the editor. */
struct ParameterInfo
{
    int index;
    Byte minimum;
    Byte maximum;
    DisplayRule rule;
    ParameterViews views;
    ParameterNames names;
    const char* role;
    /** What the user calls it ("Filter 1 Cutoff"); null for a byte no control sets. */
    const char* name;

    /** The init patch's value of this index (read from the one default table). */
    Byte defaultValue() const noexcept;

    /** A reserved index always holds 0 and is shown nowhere. */
    bool isReserved() const noexcept { return maximum == 0; }

    bool isShownIn (ParameterView view) const noexcept { return (views & view) != 0; }
};

/** The 224 rows, row i describing index i. */
const std::array<ParameterInfo, numPatchParameters>& ParameterCatalogue() noexcept;

/** The row of `index`, or nullptr when the index is outside 0..223. */
const ParameterInfo* findParameter (int index) noexcept;

/** The value of each index in a freshly initialised patch: the init patch itself, not a copy. */
const std::array<Byte, numPatchParameters>& ParameterDefaults() noexcept;

/** The largest legal value of each index; 0 marks a reserved index. */
const std::array<Byte, numPatchParameters>& ParameterMaxima() noexcept;

/** The smallest legal value of each index: 32 for the 22 name characters, 0 elsewhere. */
const std::array<Byte, numPatchParameters>& ParameterMinima() noexcept;

/** The value an editor view shows for a stored byte. A value above the maximum, or a value
    above 0 but below the minimum, is replaced by the default; 0 itself is never raised to the
    minimum, so a name byte of 0 stays 0. Values compare as signed integers. An index outside
    0..223 has no legal values and shows 0. */
int sanitiseParameter (int index, int value) noexcept;
} // namespace lumo
