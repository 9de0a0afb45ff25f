/*
 * Supplies the 128-entry tables behind the display sliders. The low-shelf table is a literal list.
 * The other frequency tables, the Q table and the note-name table are each computed once, on their
 * first call, into a function-local static and returned by reference.
 */
#include "catalogue/DisplayTables.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace lumo
{
namespace
{
    // clang-format off
    constexpr std::array<double, numDisplaySteps> eqLow {
        20, 20.5, 21, 21.5, 22, 23, 23.5, 24, 25, 25.5, 26.5, 27, 28, 28.5, 29.5, 30,
        31, 32, 33, 34, 35, 35, 36, 37, 39, 40, 41, 42, 43, 44, 45, 47,
        48, 49, 51, 52, 53, 55, 56, 58, 60, 61, 63, 65, 66, 68, 70, 72,
        74, 76, 78, 80, 83, 85, 87, 90, 92, 95, 97, 100, 103, 106, 109, 112,
        115, 118, 121, 124, 128, 131, 135, 139, 143, 147, 151, 155, 159, 164, 168, 173,
        177, 182, 187, 193, 198, 203, 209, 215, 221, 227, 233, 240, 246, 253, 260, 267,
        275, 282, 290, 298, 306, 315, 324, 332, 342, 351, 361, 371, 381, 392, 402, 414,
        425, 437, 449, 461, 474, 487, 501, 514, 529, 543, 558, 574, 590, 606, 623, 640,
    };
    // clang-format on

    /** base × ratio^(k/127), rounded to whole hertz. */
    std::array<int, numDisplaySteps> exponentialFrequencies (double base, double ratio)
    {
        std::array<int, numDisplaySteps> table {};
        for (int k = 0; k < numDisplaySteps; ++k)
            table[(size_t) k] = static_cast<int> (std::lround (base * std::pow (ratio, k / 127.0)));
        return table;
    }
} // namespace

const std::array<double, numDisplaySteps>& EqLowFrequencies() noexcept { return eqLow; }

const std::array<int, numDisplaySteps>& EqMidFrequencies() noexcept
{
    // Function-local static: it is built on the first call, concurrent first calls wait for that
    // single initialisation, and later calls return the same array.
    static const auto table = exponentialFrequencies (20.0, 1024.0);
    return table;
}

const std::array<int, numDisplaySteps>& EqHighFrequencies() noexcept
{
    static const auto table = exponentialFrequencies (1280.0, 16.0);
    return table;
}

const std::array<float, numDisplaySteps>& EqMidQValues() noexcept
{
    static const auto table = []
    {
        std::array<float, numDisplaySteps> values {};
        for (int k = 0; k < numDisplaySteps; ++k)
            values[(size_t) k] = static_cast<float> (0.66 * std::pow (15.4 / 0.66, k / 127.0));
        return values;
    }();
    return table;
}

const std::array<NoteCell, numDisplaySteps>& NoteNames() noexcept
{
    static const auto table = []
    {
        static constexpr const char* pitches[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
        std::array<NoteCell, numDisplaySteps> cells {};
        for (int n = 0; n < numDisplaySteps; ++n)
        {
            // The octave is n / 12 - 1, so n = 60 gives "C" and 4, that is "C4", padded to "C4  ".
            // n = 1 gives "C#-1", the longest name at exactly four characters, so resize only ever
            // pads.
            auto name = std::string (pitches[n % 12]) + std::to_string (n / 12 - 1);
            name.resize (4, ' ');
            auto& cell = cells[(size_t) n];
            // Copies just the four characters into the cell, leaving out the string's terminator.
            for (size_t c = 0; c < cell.size(); ++c)
                cell[c] = name[c];
        }
        return cells;
    }();
    return table;
}
} // namespace lumo
