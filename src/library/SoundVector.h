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
} // namespace lumo::library
