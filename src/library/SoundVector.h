#pragma once

#include "library/SoundIdentity.h"

#include <array>
#include <cstdint>

/** A sound as a point for "more like this": every parameter the catalogue describes, names and
    reserved bytes left out. A parameter that takes values along a range becomes one byte, its
    value scaled so that its range spans 0..255; a parameter whose values are entries of a list
    (a wavetable, an LFO shape, a modulation source or destination, the category, the voice
    mode made of three bytes) keeps its value, and only "same or different" counts. */
namespace lumo::library
{
struct SoundVector
{
    static constexpr int rangedWidth = 160;
    static constexpr int listedWidth = 48;

    std::array<std::uint8_t, rangedWidth> ranged {};
    std::array<std::uint8_t, listedWidth> listed {};

    static SoundVector of (const Byte* body202) noexcept;
};

/** The distance between two sounds: each ranged parameter adds its difference as a fraction
    of its range, each listed parameter 1 when the values differ; 0 for the same sound. In
    units of 1/255 (an integer, so that the nearest-sound search adds bytes). */
std::uint32_t scaledDistance (const SoundVector& a, const SoundVector& b) noexcept;

constexpr double distanceUnit = 1.0 / 255.0;
} // namespace lumo::library
