#pragma once

// The synthesizer's wavetables: names, sizes and where each starts in the global wave
// numbering. Header-only and free of the program's libraries, so that the build-time drawing of
// the wave scope sheet (tools/artwork) reads the very same list as the program.

#include <array>
#include <cstdint>

namespace lumo
{
constexpr int numWavetables = 72;
constexpr int numGlobalWaves = 4096;

struct WavetableEntry
{
    const char* name;
    std::int32_t size;
};

// Names and sizes kept side by side so the two can never drift apart.
constexpr std::array<WavetableEntry, numWavetables> wavetableList { {
    { "Construct set 1", 100 }, { "Construct set 2", 100 }, { "Construct set 3", 100 },
    { "Construct set 4", 100 }, { "Construct set 5", 100 }, { "Construct set 6", 100 },
    { "Construct set 7", 100 }, { "Construct set 8", 100 }, { "Construct set 9", 100 },
    { "Construct set 10", 100 }, { "Construct set 11", 100 }, { "Construct set 12", 100 },
    { "Construct set 13", 100 }, { "Construct set 14", 100 }, { "Construct set 15", 100 },
    { "Construct set 16", 100 }, { "Construct set 17", 100 }, { "Construct set 18", 100 },
    { "Construct set 19", 100 }, { "Construct set 20", 111 },
    { "Acoustic gtr", 38 },
    { "Alto saxophone", 26 },
    { "Birds", 14 },
    { "Bit reduced lo-fi", 40 },
    { "Blended waves", 73 },
    { "Bright sawtooth", 10 },
    { "C604", 32 },
    { "Cello", 19 },
    { "Cheezy strings", 6 },
    { "Clarinet", 25 },
    { "Clavinet", 33 },
    { "Double bass", 69 },
    { "Distorted", 45 },
    { "Electric bass", 70 },
    { "Electric gtr", 22 },
    { "Electric org I", 128 },
    { "Electric org II", 27 },
    { "Electric Piano", 73 },
    { "Flute", 16 },
    { "FM synth", 122 },
    { "Gapped saw", 42 },
    { "Granular", 44 },
    { "Hand drawn", 50 },
    { "Human voice", 104 },
    { "Linear waves", 85 },
    { "Oboe", 13 },
    { "Oscchip lo-fi I", 128 },
    { "Oscchip lo-fi II", 30 },
    { "Overtone", 44 },
    { "Piano", 30 },
    { "Pluck algo", 9 },
    { "Round squares", 26 },
    { "Raw waves", 36 },
    { "Round sq sym", 26 },
    { "Round sq asym", 26 },
    { "Round saw sym", 26 },
    { "Saw reduced", 8 },
    { "Sawtooth", 50 },
    { "Sine reduced", 8 },
    { "Sine harmonics", 16 },
    { "Sine", 12 },
    { "Snippets", 48 },
    { "Square reduced", 7 },
    { "Square", 100 },
    { "Symmetric", 17 },
    { "Tannernin", 4 },
    { "Theremin", 22 },
    { "Triangle reduced", 8 },
    { "Triangle", 25 },
    { "Video game I", 128 },
    { "Video game II", 11 },
    { "Violin", 14 },
} };

/** Global wave number of the first wave of wavetable k: the running sum of the sizes before it. */
constexpr std::int32_t wavetableStartOf (int k)
{
    std::int32_t start = 0;
    for (int i = 0; i < k; ++i)
        start += wavetableList[(std::size_t) i].size;
    return start;
}

// Every wave of every wavetable has exactly one global number, 0..4095.
static_assert (wavetableStartOf (numWavetables) == numGlobalWaves);
} // namespace lumo
