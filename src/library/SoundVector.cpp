#include "library/SoundVector.h"

#include "catalogue/ParameterCatalogue.h"
#include "catalogue/VoiceMode.h"

#include <cstdlib>
#include <vector>

namespace lumo::library
{
namespace
{
    struct Layout
    {
        std::vector<int> ranged;  // parameter indices
        std::vector<int> listed;  // the choices' indices; the voice mode comes after them
    };

    /** Whether the parameter's values are options of a set (a mode, a switch, an entry of a
        name table) rather than points along a range: two options are the same or different,
        never near or far, whatever their numbers. */
    bool isChoice (const ParameterInfo& info) noexcept
    {
        switch (info.rule)
        {
            case DisplayRule::selectorItem:
            case DisplayRule::listPosition:
            case DisplayRule::radio:
            case DisplayRule::toggle:
            case DisplayRule::voiceMode:
            case DisplayRule::packedRadio:
                return true;
            case DisplayRule::none:
            case DisplayRule::value:
            case DisplayRule::minus64:
            case DisplayRule::minus24:
            case DisplayRule::quarterSteps:
            case DisplayRule::text:
                break;
        }
        return info.names != ParameterNames::none;
    }

    const Layout& layout()
    {
        static const Layout l = [] {
            Layout made;
            for (const auto& info : ParameterCatalogue())
            {
                if (info.index >= soundBodySize || info.isReserved() || info.rule == DisplayRule::voiceMode)
                    continue;
                if (isChoice (info))
                    made.listed.push_back (info.index);
                else
                    made.ranged.push_back (info.index);
            }
            // Wider than the catalogue would silently leave parameters out.
            if ((int) made.ranged.size() > SoundVector::rangedWidth || (int) made.listed.size() + 1 > SoundVector::listedWidth)
                std::abort();
            return made;
        }();
        return l;
    }
} // namespace

SoundVector SoundVector::of (const Byte* body) noexcept
{
    const auto& l = layout();
    SoundVector v;
    size_t slot = 0;
    for (int index : l.ranged)
    {
        const int maximum = ParameterMaxima()[(size_t) index];
        const int value = sanitiseParameter (index, body[index]);
        v.ranged[slot++] = (std::uint8_t) ((value * 255 + maximum / 2) / maximum);
    }
    slot = 0;
    for (int index : l.listed)
        v.listed[slot++] = body[index];
    v.listed[slot] = (std::uint8_t) traitsOf (body).voiceMode;
    return v;
}

std::uint32_t scaledDistance (const SoundVector& a, const SoundVector& b) noexcept
{
    std::uint32_t sum = 0;
    for (int i = 0; i < SoundVector::rangedWidth; ++i)
        sum += (std::uint32_t) std::abs ((int) a.ranged[(size_t) i] - (int) b.ranged[(size_t) i]);
    std::uint32_t different = 0;
    for (int i = 0; i < SoundVector::listedWidth; ++i)
        different += a.listed[(size_t) i] != b.listed[(size_t) i] ? 1u : 0u;
    return sum + 255u * different;
}
} // namespace lumo::library
