/*
 * Builds the tables that map parameter values to display words, plus the per-wavetable size and
 * start arrays. Each name table is a function-local static juce::StringArray, filled on its first
 * call from a literal list, from numbered families or from wavetableList. The position of a name
 * is the value it names. The size and start arrays are computed at compile time from
 * wavetableList, and a static_assert ties their combined length to numGlobalWaves.
 */
#include "catalogue/NameTables.h"

namespace lumo
{
namespace
{
    // Copies the literals in order, so list position k becomes table index k.
    juce::StringArray fromList (std::initializer_list<const char*> names)
    {
        juce::StringArray table;
        for (auto* name : names)
            table.add (name);
        return table;
    }

    /** Appends "word 1" … "word count". */
    void addFamily (juce::StringArray& table, const char* word, int count)
    {
        // Numbering starts at 1 with a space before the number: addFamily (t, "Blend", 3) appends
        // "Blend 1", "Blend 2" and "Blend 3".
        for (int n = 1; n <= count; ++n)
            table.add (juce::String (word) + " " + juce::String (n));
    }

    // constexpr, so the array exists at compile time and the static_assert below can read it.
    // Entry k is the size field of wavetableList[k].
    constexpr std::array<std::int32_t, numWavetables> wavetableSizes()
    {
        std::array<std::int32_t, numWavetables> sizes {};
        for (size_t k = 0; k < sizes.size(); ++k)
            sizes[k] = wavetableList[k].size;
        return sizes;
    }

    // Exclusive running sum: each entry is the total size of all earlier wavetables, so the first
    // is 0. With sizes 64, 32 and 64 the starts would be 0, 64 and 96.
    constexpr std::array<std::int32_t, numWavetables> wavetableStarts()
    {
        std::array<std::int32_t, numWavetables> starts {};
        std::int32_t start = 0;
        for (size_t k = 0; k < starts.size(); ++k)
        {
            starts[k] = start;
            start += wavetableList[k].size;
        }
        return starts;
    }

    // Namespace-scope constants evaluated at compile time; WavetableSize and WavetableStart return
    // references to them.
    constexpr auto sizes = wavetableSizes();
    constexpr auto starts = wavetableStarts();

    // The wave scope sheet has exactly one cell per global wave number.
    static_assert (starts.back() + sizes.back() == numGlobalWaves);
} // namespace

const juce::StringArray& DistortionAlgorithmNames()
{
    // Index k is distortion algorithm value k, so the Distortion Algorithm row's maximum of 4
    // reaches the fifth and last name.
    static const auto table = fromList ({ "Soft Rectifier", "Hard Rectifier", "Soft Bitcrusher", "Hard Bitcrusher", "Gnasher" });
    return table;
}

const juce::StringArray& LfoSyncNames()
{
    // Position 0 is "Internal" and positions 1..12 are the MIDI divisions, matching the maximum of
    // 12 on the three LFO clock rows.
    static const auto table = fromList ({ "Internal", "MIDI 1/16", "MIDI 1/12", "MIDI 3/32", "MIDI 1/8", "MIDI 1/6", "MIDI 3/16",
                                          "MIDI 1/4", "MIDI 1/3", "MIDI 3/8", "MIDI 1/2", "MIDI 1/1", "MIDI 2/1" });
    return table;
}

const juce::StringArray& LfoShapeNames()
{
    // Built in one lambda so the families append in a fixed order: 6 named shapes, 6 SinRmp, 16
    // RndSqr, 8 more named shapes, then 16 each of LagSaw, LagSqr and SinHar, and finally 44
    // Blend, 128 in all.
    static const auto table = []
    {
        auto names = fromList ({ "Sine", "Square", "Triangle", "S&H", "Sawtooth", "Ramp" });
        addFamily (names, "SinRmp", 6);
        addFamily (names, "RndSqr", 16);
        names.addArray (fromList ({ "Sine Saw", "Pulse 1", "Pulse 2", "RampSqr", "FiltSqr", "ThinPlse", "TriSqr", "WobDown" }));
        addFamily (names, "LagSaw", 16);
        addFamily (names, "LagSqr", 16);
        addFamily (names, "SinHar", 16);
        addFamily (names, "Blend", 44);
        // The 128 total is checked only where jassert is active, in debug builds; a release build
        // returns the table whatever its size.
        jassert (names.size() == 128);
        return names;
    }();
    return table;
}

const juce::StringArray& ModSourceNames()
{
    // Entry 0, "-", shows a source value of 0. The last entry sits at position 34, the maximum of
    // every modulation source row.
    static const auto table = fromList ({
        "-",
        "Pitch bend (mono)",
        "Channel pressure (mono)",
        "Modulation wheel (mono)",
        "Breath controller (mono)",
        "MIDI controller #3 (mono)",
        "Foot controller (mono)",
        "Data entry (mono)",
        "Balance (mono)",
        "MIDI controller #9 (mono)",
        "Panorama (mono)",
        "Expression (mono)",
        "MIDI controller #12 (mono)",
        "MIDI controller #13 (mono)",
        "MIDI controller #14 (mono)",
        "MIDI controller #15 (mono)",
        "MIDI controller #16 (mono)",
        "MIDI controller #17 (mono)",
        "MIDI controller #18 (mono)",
        "MIDI controller #19 (mono)",
        "Sustain pedal (mono)",
        "Envelope generator 1 (poly)",
        "Envelope generator 2 (poly)",
        "Envelope generator 3 (poly)",
        "LFO 1 unipolar (mono, poly)",
        "LFO 1 bipolar (mono, poly)",
        "LFO 2 unipolar (mono, poly)",
        "LFO 2 bipolar (mono, poly)",
        "LFO 3 unipolar (mono, poly)",
        "LFO 3 bipolar (mono, poly)",
        "On velocity (poly)",
        "Random per note (poly)",
        "MIDI note number (poly)",
        "Poly pressure (poly)",
        "Off velocity (poly)",
    });
    return table;
}

const juce::StringArray& ModDestinationNames()
{
    // Entry 0, "-", shows a destination value of 0. The 83 entries end at position 82, the maximum
    // of every modulation destination row.
    static const auto table = fromList ({
        "-",
        "OG1: Coarse tune",
        "OG1: Fine tune",
        "OG1: Wavetable 2 FM",
        "OG1: LFO1 to pitch",
        "OG1: LFO2 to width",
        "OG1: Sawtooth level",
        "OG1: Wavetable level",
        "OG1: Pulse level",
        "OG1: Aux osc level",
        "OG1: Suboscillator level",
        "OG1: Sub oscillator detune",
        "OG1: Pulse width",
        "OG2: Coarse tune",
        "OG2: Fine tune",
        "OG2: LFO1 to pitch",
        "OG2: LFO2 to width",
        "OG2: Sawtooth level",
        "OG2: Wavetable level",
        "OG2: Pulse level",
        "OG2: Suboscillator level",
        "OG2: Suboscillator detune",
        "OG2: Pulse width",
        "SAW: Hypersaw intensity",
        "SAW: Hypersaw spread",
        "Fn: Filter 1/2 mix",
        "F1: Cutoff frequency",
        "F1: Resonance",
        "F1: EG1 to cutoff frequency",
        "F1: EG2 to cutoff frequency",
        "F1: LFO2 to cutoff frequency",
        "F2: Cutoff frequency",
        "F2: Resonance",
        "F2: EG1 to cutoff frequency",
        "F2: EG2 to cutoff frequency",
        "F2: LFO2 to cutoff frequency",
        "AMP: Patch level (pre)",
        "AMP: Pan",
        "AMP: Stereo width",
        "AMP: LFO1 to amplifier",
        "AMP: LFO2 to pan",
        "EG1: Attack",
        "EG1: Decay",
        "EG1: Sustain",
        "EG1: Release",
        "EG2: Attack",
        "EG2: Decay",
        "EG2: Sustain",
        "EG2: Release",
        "EG3: Attack",
        "EG3: Decay",
        "EG3: Sustain",
        "EG3: Release",
        "LFO1: Rate",
        "LFO1: Delay",
        "LFO2: Rate",
        "LFO2: Decay",
        "LFO3: Rate",
        "FX: EQ mid gain (mono)",
        "FX: EQ mid freq (mono)",
        "FX: Distortion mix (mono)",
        "FX: Distortion drive (mono)",
        "FX: Formant gain (mono)",
        "FX: Formant tune (mono)",
        "FX: Delay mix (mono)",
        "FX: Delay time (mono)",
        "FX: Delay feedback (mono)",
        "FX: Phaser mix (mono)",
        "FX: Phaser feedback (mono)",
        "FX: Phaser mod speed (mono)",
        "FX: Phaser mod depth (mono)",
        "FX: Phaser frequency (mono)",
        "FX: Chorus mix (mono)",
        "FX: Chorus delay time (mono)",
        "FX: Chorus feedback (mono)",
        "FX: Chorus mod speed (mono)",
        "FX: Chorus mod depth (mono)",
        "FX: Reverb mix (mono)",
        "FX: Reverb time (mono)",
        "FX: Reverb damping (mono)",
        "FX: Reverb darkness (mono)",
        "OUT: Final level (post)",
        "VOX: Dual Detune",
    });
    return table;
}

const juce::StringArray& CategoryNames()
{
    // Twenty names at positions 0..19, matching the Category row's maximum of 19. That row uses
    // the selectorItem rule, so its combo box item identifier is the position + 1.
    static const auto table = fromList ({ "Work in Progress", "Acid", "Ambient", "Arpeggio", "Bass", "Dubstep", "Effects",
                                          "Electronica", "Guitars & Plucked", "Leads", "Lo-Fi & Distorted", "My Favourites",
                                          "Orchestral", "Organs", "Pads", "Percussion", "Pianos", "Stabs & Stings", "Strings",
                                          "Trance" });
    return table;
}

const juce::StringArray& KeyModeNames()
{
    static const auto table = fromList ({ "Polyphonic Play", "Monophonic Play" });
    return table;
}

const juce::StringArray& AuxOscillatorModeNames()
{
    static const auto table = fromList ({ "Noise Generator", "Wavetable Ring Modulator" });
    return table;
}

const juce::StringArray& WavetableNames()
{
    static const auto table = []
    {
        // Follows wavetableList order, so name k belongs to wavetable value k, the same order as
        // WavetableSize and WavetableStart.
        juce::StringArray names;
        for (const auto& wavetable : wavetableList)
            names.add (wavetable.name);
        return names;
    }();
    return table;
}

// Returns the compile-time array; nothing is built during the call, so unlike the name tables
// these two cannot throw.
const std::array<std::int32_t, numWavetables>& WavetableSize() noexcept { return sizes; }

const std::array<std::int32_t, numWavetables>& WavetableStart() noexcept { return starts; }
} // namespace lumo
