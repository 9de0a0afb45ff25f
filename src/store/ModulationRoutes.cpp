/*
 * Tidies the modulation matrix. readSlot unpacks each slot, cleanSlot compacts it, and the slots
 * that still modulate are written back from slot 1 on, in their old order, into a matrix prefilled
 * with empty slots.
 */
#include "store/ModulationRoutes.h"

namespace lumo::modulation
{
namespace
{
    struct Route
    {
        // These defaults make a value-initialized Route the empty route, destination 0 with amount
        // 64.
        Byte destination = noDestination;
        Byte amount = noAmount;

        bool isUsed() const noexcept { return isUsedRoute (destination, amount); }
    };

    struct Slot
    {
        Byte source = noSource;
        std::array<Route, routesPerSlot> routes {};
    };

    Slot readSlot (const Matrix& matrix, int slotNumber) noexcept
    {
        const auto* bytes = matrix.data() + (slotNumber - 1) * bytesPerSlot;
        Slot slot;
        slot.source = bytes[0];
        for (int r = 0; r < routesPerSlot; ++r)
            slot.routes[(size_t) r] = { bytes[1 + 2 * r], bytes[2 + 2 * r] };
        return slot;
    }

    void writeSlot (Matrix& matrix, int slotNumber, const Slot& slot) noexcept
    {
        auto* bytes = matrix.data() + (slotNumber - 1) * bytesPerSlot;
        bytes[0] = slot.source;
        for (int r = 0; r < routesPerSlot; ++r)
        {
            bytes[1 + 2 * r] = slot.routes[(size_t) r].destination;
            bytes[2 + 2 * r] = slot.routes[(size_t) r].amount;
        }
    }

    /** The slot with its used routes first, in their order, and empty routes after them; a
        slot that would modulate nothing (no source, or no used route) comes back empty. */
    Slot cleanSlot (const Slot& slot) noexcept
    {
        Slot cleaned;
        int used = 0;
        for (const auto& route : slot.routes)
            if (route.isUsed())
                cleaned.routes[(size_t) used++] = route;

        // Checked after compacting; {} carries source 0 and three empty routes.
        if (slot.source == noSource || used == 0)
            return {};

        cleaned.source = slot.source;
        return cleaned;
    }
} // namespace

Matrix cleanRoutes (const Matrix& matrix) noexcept
{
    // Matrix {} is all zeros, whose amounts are 0 rather than 64, so every slot is first written
    // empty.
    Matrix result {};
    for (int slot = 1; slot <= numSlots; ++slot)
        writeSlot (result, slot, {});

    int nextFree = 1;
    for (int slot = 1; slot <= numSlots; ++slot)
    {
        const auto cleaned = cleanSlot (readSlot (matrix, slot));
        // Used slots 1 and 3 become slots 1 and 2; the rest stay empty.
        if (cleaned.source != noSource)
            writeSlot (result, nextFree++, cleaned);
    }
    return result;
}
} // namespace lumo::modulation
