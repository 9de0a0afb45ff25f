#pragma once

#include "library/SoundIdentity.h"

#include <array>
#include <cstdint>

/** A sound as a point for "more like this": every parameter the catalogue describes, names and
    reserved bytes left out. A parameter that takes values along a range becomes one byte, its
    value scaled so that its range spans 0..255; a parameter whose values are choices (as its
    display rule or name table in the catalogue says: a mode, a switch, an entry of a list such
    as a wavetable, an LFO shape, a modulation source or destination, the category, the voice
    mode made of three bytes) keeps its value, and only "same or different" counts. */
namespace lumo::library
{
struct SoundVector
{
    // At least the catalogue's ranges and choices (129 and 58 + the voice mode); the rest stays 0.
    static constexpr int rangedWidth = 136;
    static constexpr int listedWidth = 64;

    std::array<std::uint8_t, rangedWidth> ranged {};
    std::array<std::uint8_t, listedWidth> listed {};

    static SoundVector of (const Byte* body202) noexcept;
};

/** The distance between two sounds: each ranged parameter adds its difference as a fraction
    of its range, each choice 1 when the values differ; 0 for the same sound. In
    units of 1/255 (an integer, so that the nearest-sound search adds bytes). */
std::uint32_t scaledDistance (const SoundVector& a, const SoundVector& b) noexcept;

constexpr double distanceUnit = 1.0 / 255.0;

/** A sound's vector in half the memory, for libraries too large to hold every vector: each
    ranged byte keeps its top four bits, each choice its low four bits, two to a byte. It
    cannot give the distance, but a bound below it: nearestSketched then reads the vectors of
    only the few sounds whose bound is small enough. */
struct SoundSketch
{
    static constexpr int rangedBytes = 80; // 160 halves for the ranged bytes
    static constexpr int listedBytes = 32; // 64 halves for the choices
    static_assert (2 * rangedBytes >= SoundVector::rangedWidth && 2 * listedBytes >= SoundVector::listedWidth);

    std::array<std::uint8_t, rangedBytes> ranged {};
    std::array<std::uint8_t, listedBytes> listed {};

    static SoundSketch of (const SoundVector& vector) noexcept;
};

/** Never more than scaledDistance of the vectors the sketches were made of: a ranged byte in
    another sixteenth of the range is at least 16 (d - 1) + 1 away for sixteenths d apart; a
    choice whose low bits differ is different. */
std::uint32_t distanceAtLeast (const SoundSketch& a, const SoundSketch& b) noexcept;
} // namespace lumo::library
