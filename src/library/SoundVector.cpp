#include "library/SoundVector.h"

#include "catalogue/ParameterCatalogue.h"
#include "catalogue/VoiceMode.h"

#include <cstdlib>
#include <vector>

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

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
SoundSketch SoundSketch::of (const SoundVector& v) noexcept
{
    SoundSketch sketch;
    for (int i = 0; i < SoundVector::rangedWidth; ++i)
        sketch.ranged[(size_t) (i / 2)] |= (std::uint8_t) ((v.ranged[(size_t) i] >> 4) << (i % 2 * 4));
    for (int i = 0; i < SoundVector::listedWidth; ++i)
        sketch.listed[(size_t) (i / 2)] |= (std::uint8_t) ((v.listed[(size_t) i] & 15) << (i % 2 * 4));
    return sketch;
}

#if defined(__SSE2__)
std::uint32_t distanceAtLeast (const SoundSketch& a, const SoundSketch& b) noexcept
{
    // Sixteen bytes at a time: the sum of the halves' differences and the number of halves
    // that differ at all, from byte sums of absolute differences (psadbw).
    const __m128i low = _mm_set1_epi8 (15);
    const __m128i one = _mm_set1_epi8 (1);
    const __m128i zero = _mm_setzero_si128();
    const auto halves = [&] (const std::uint8_t* p, __m128i& lo, __m128i& hi) {
        const __m128i x = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (p));
        lo = _mm_and_si128 (x, low);
        hi = _mm_and_si128 (_mm_srli_epi16 (x, 4), low);
    };
    const auto absDiff = [] (__m128i x, __m128i y) { return _mm_or_si128 (_mm_subs_epu8 (x, y), _mm_subs_epu8 (y, x)); };
    const auto sum = [] (__m128i sums) { return (std::uint32_t) (_mm_cvtsi128_si32 (sums) + _mm_extract_epi16 (sums, 4)); };

    __m128i differences = zero, unequal = zero;
    for (int i = 0; i < SoundSketch::rangedBytes; i += 16)
    {
        __m128i alo, ahi, blo, bhi;
        halves (a.ranged.data() + i, alo, ahi);
        halves (b.ranged.data() + i, blo, bhi);
        const __m128i dlo = absDiff (alo, blo), dhi = absDiff (ahi, bhi);
        differences = _mm_add_epi64 (differences, _mm_add_epi64 (_mm_sad_epu8 (dlo, zero), _mm_sad_epu8 (dhi, zero)));
        const __m128i nlo = _mm_andnot_si128 (_mm_cmpeq_epi8 (dlo, zero), one);
        const __m128i nhi = _mm_andnot_si128 (_mm_cmpeq_epi8 (dhi, zero), one);
        unequal = _mm_add_epi64 (unequal, _mm_sad_epu8 (_mm_add_epi8 (nlo, nhi), zero));
    }
    __m128i choices = zero;
    for (int i = 0; i < SoundSketch::listedBytes; i += 16)
    {
        __m128i alo, ahi, blo, bhi;
        halves (a.listed.data() + i, alo, ahi);
        halves (b.listed.data() + i, blo, bhi);
        const __m128i nlo = _mm_andnot_si128 (_mm_cmpeq_epi8 (alo, blo), one);
        const __m128i nhi = _mm_andnot_si128 (_mm_cmpeq_epi8 (ahi, bhi), one);
        choices = _mm_add_epi64 (choices, _mm_sad_epu8 (_mm_add_epi8 (nlo, nhi), zero));
    }
    return 16 * sum (differences) - 15 * sum (unequal) + 255 * sum (choices);
}
#else
std::uint32_t distanceAtLeast (const SoundSketch& a, const SoundSketch& b) noexcept
{
    std::uint32_t differences = 0, unequal = 0, choices = 0;
    for (int i = 0; i < SoundSketch::rangedBytes; ++i)
        for (int shift : { 0, 4 })
        {
            const int d = std::abs (((a.ranged[(size_t) i] >> shift) & 15) - ((b.ranged[(size_t) i] >> shift) & 15));
            differences += (std::uint32_t) d;
            unequal += d != 0 ? 1u : 0u;
        }
    for (int i = 0; i < SoundSketch::listedBytes; ++i)
        for (int shift : { 0, 4 })
            choices += ((a.listed[(size_t) i] >> shift) & 15) != ((b.listed[(size_t) i] >> shift) & 15) ? 1u : 0u;
    return 16 * differences - 15 * unequal + 255 * choices;
}
#endif
} // namespace lumo::library
