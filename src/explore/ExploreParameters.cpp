/*
 * Sorts the catalogue's parameters into the units that exploration changes as wholes: single
 * numeric or choice bytes, one voice-mode unit spanning three bytes, and one name unit gathered
 * last. Fixed bytes are left out. Both tables are built once, on first use, and shared by every
 * caller.
 */
#include "explore/ExploreParameters.h"

#include "catalogue/VoiceMode.h"

namespace lumo::explore
{
ParameterKind kindOf (const ParameterInfo& info) noexcept
{
    // Reserved bytes stay fixed before any other rule is looked at.
    if (info.isReserved())
        return ParameterKind::fixed;
    // A value with a name table (wavetable, LFO shape, distortion algorithm) is a list even
    // where its control is a slider.
    if (info.names != ParameterNames::none)
        return ParameterKind::choice;
    switch (info.rule)
    {
        case DisplayRule::none: return ParameterKind::fixed;
        case DisplayRule::text: return ParameterKind::name;
        case DisplayRule::value:
        case DisplayRule::minus64:
        case DisplayRule::minus24:
        case DisplayRule::quarterSteps: return ParameterKind::numeric;
        case DisplayRule::selectorItem:
        case DisplayRule::listPosition:
        case DisplayRule::radio:
        case DisplayRule::toggle:
        case DisplayRule::voiceMode:
        case DisplayRule::packedRadio: return ParameterKind::choice;
    }
    // A rule outside the switch is treated as fixed, so it is never changed.
    return ParameterKind::fixed;
}

bool ExploreUnit::sameIn (const Patch& a, const Patch& b) const noexcept
{
    for (auto i : indices)
        if (a[(size_t) i] != b[(size_t) i])
            return false;
    return true;
}

void ExploreUnit::copy (const Patch& from, Patch& to) const noexcept
{
    for (auto i : indices)
        to[(size_t) i] = from[(size_t) i];
}

namespace
{
    // The three voice-mode bytes are compared and copied together, and their options are only the
    // combinations voiceModes() lists, one per mode.
    ExploreUnit voiceModeUnit()
    {
        ExploreUnit unit;
        unit.kind = ParameterKind::choice;
        unit.indices = { hypersawParameter, dualParameter, dualFilterParameter };
        for (const auto& mode : voiceModes())
            unit.options.push_back ({ (Byte) mode.hypersaw, (Byte) mode.dual, (Byte) mode.dualFilter });
        return unit;
    }

    std::vector<ExploreUnit> makeUnits()
    {
        std::vector<ExploreUnit> units;
        ExploreUnit name;
        name.kind = ParameterKind::name;
        for (const auto& info : ParameterCatalogue())
        {
            const auto kind = kindOf (info);
            if (kind == ParameterKind::fixed)
                continue;
            if (kind == ParameterKind::name)
            {
                name.indices.push_back (info.index);
                continue;
            }
            // Only the hypersaw byte adds the voice-mode unit, so the other voice-mode bytes
            // neither add it twice nor get units of their own.
            if (info.rule == DisplayRule::voiceMode)
            {
                if (info.index == hypersawParameter)
                    units.push_back (voiceModeUnit());
                continue;
            }
            ExploreUnit unit;
            unit.kind = kind;
            unit.indices = { info.index };
            unit.minimum = info.minimum;
            unit.maximum = info.maximum;
            units.push_back (std::move (unit));
        }
        // The name unit goes last, after every parameter unit, even when it gathered no bytes.
        units.push_back (std::move (name));
        return units;
    }
} // namespace

const std::vector<ExploreUnit>& exploreUnits()
{
    static const auto units = makeUnits();
    return units;
}

const ByteSet& fixedBytes()
{
    static const auto fixed = [] {
        ByteSet bytes;
        for (const auto& info : ParameterCatalogue())
            bytes[(size_t) info.index] = kindOf (info) == ParameterKind::fixed;
        return bytes;
    }();
    return fixed;
}
} // namespace lumo::explore
