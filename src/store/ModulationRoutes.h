#pragma once

#include "common/Bytes.h"

#include <array>

namespace lumo::modulation
{
/** The patch's modulation matrix: six slots of seven bytes from parameter 105 on. A slot is a
    source followed by three routes, each a destination and a signed amount (64 = none). A slot
    without a source is unused; a route with no destination or with the amount 64 does
    nothing. */
constexpr int firstIndex = 105;
constexpr int numSlots = 6;
constexpr int routesPerSlot = 3;
constexpr int bytesPerSlot = 1 + 2 * routesPerSlot;
constexpr int numBytes = numSlots * bytesPerSlot;
constexpr int lastIndex = firstIndex + numBytes - 1;

constexpr Byte noSource = 0;
constexpr Byte noDestination = 0;
constexpr Byte noAmount = 64;

/** The 42 matrix bytes, slot 1's source first. */
using Matrix = std::array<Byte, numBytes>;

/** Parameter index of the source of slot `slot` (1..6). */
constexpr int sourceIndex (int slot) noexcept { return firstIndex + bytesPerSlot * (slot - 1); }

/** Parameter indices of destination and amount `route` (1..3) of slot `slot` (1..6). */
constexpr int destinationIndex (int slot, int route) noexcept { return sourceIndex (slot) + 2 * route - 1; }
constexpr int amountIndex (int slot, int route) noexcept { return sourceIndex (slot) + 2 * route; }

/** Whether a route modulates anything: it has a destination and an amount other than 64. */
constexpr bool isUsedRoute (Byte destination, Byte amount) noexcept { return destination != noDestination && amount != noAmount; }

/** The matrix tidied up: every route that does nothing becomes destination 0 with amount 64, a
    slot left without a used route loses its source, a slot without a source loses its routes,
    and the used routes of each slot and then the used slots move to the front, each keeping
    the order they had. Cleaning a clean matrix changes nothing. */
Matrix cleanRoutes (const Matrix& matrix) noexcept;
} // namespace lumo::modulation
