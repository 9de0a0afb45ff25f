#pragma once

#include <array>

namespace lumo
{
/** The lookup tables behind the value display sliders, 128 entries each, indexed by the slider
    value. Built once on first use and constant afterwards. */

constexpr int numDisplaySteps = 128;

/** EQ low shelf frequencies in hertz, as the synthesizer's panel lists them (20 … 640). */
const std::array<double, numDisplaySteps>& EqLowFrequencies() noexcept;

/** EQ mid peak frequencies: entry k = 20 × 1024^(k/127) rounded to whole hertz (20 … 20480). */
const std::array<int, numDisplaySteps>& EqMidFrequencies() noexcept;

/** EQ high shelf frequencies: entry k = 1280 × 16^(k/127) rounded to whole hertz (1280 … 20480). */
const std::array<int, numDisplaySteps>& EqHighFrequencies() noexcept;

/** EQ mid peak Q: entry k = 0.66 × (15.4 / 0.66)^(k/127), held in single precision. */
const std::array<float, numDisplaySteps>& EqMidQValues() noexcept;

/** A note name cell: exactly four characters, the name padded on the right with spaces, no
    terminator. */
using NoteCell = std::array<char, 4>;

/** Cell n: pitch letter, '#' for sharps, then the octave n / 12 - 1 ("C-1 ", "C#-1", "C4  ",
    "G9  "). */
const std::array<NoteCell, numDisplaySteps>& NoteNames() noexcept;
} // namespace lumo
