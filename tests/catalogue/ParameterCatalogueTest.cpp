/*
 * Checks the 224-row parameter catalogue, one row per patch byte. The tests cover its minimum,
 * maximum and default columns, the flat arrays built from those columns, the reserved and name
 * bytes, and which views show each index. The same rows feed sanitiseParameter, which swaps
 * illegal values for the default, and the control mapping, which converts a stored byte to a
 * control value and back under each display rule. The file-local helpers build index sets, so a
 * whole group of indices can be compared in one check.
 */
#include "catalogue/ControlMapping.h"
#include "catalogue/ParameterCatalogue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>

using namespace lumo;

namespace
{
// Inclusive at both ends, so range(202, 223) holds the 22 name bytes. A first value greater than
// last gives an empty set.
std::set<int> range (int first, int last)
{
    std::set<int> indices;
    for (int i = first; i <= last; ++i)
        indices.insert (i);
    return indices;
}

// Union of the parts. Overlaps are merged, so a view's indices can be listed as loose values plus
// several ranges.
std::set<int> join (std::initializer_list<std::set<int>> parts)
{
    std::set<int> all;
    for (const auto& part : parts)
        all.insert (part.begin(), part.end());
    return all;
}

// The predicate is a plain function pointer, so only captureless lambdas convert to it, as at each
// call below.
std::set<int> indicesWhere (bool (*predicate) (const ParameterInfo&))
{
    std::set<int> indices;
    for (const auto& info : ParameterCatalogue())
        if (predicate (info))
            indices.insert (info.index);
    return indices;
}
} // namespace

TEST (ParameterCatalogue, OneRowPerIndex)
{
    const auto& rows = ParameterCatalogue();
    // ASSERT stops here on a wrong count, so the loop's rows[i] for i up to 223 is always in
    // range.
    ASSERT_EQ (rows.size(), 224u);
    for (int i = 0; i < 224; ++i)
    {
        EXPECT_EQ (rows[(size_t) i].index, i);
        EXPECT_NE (rows[(size_t) i].role, nullptr);
        // findParameter must return a pointer into the catalogue itself, not to an equal row
        // elsewhere; the address comparison checks that.
        EXPECT_EQ (findParameter (i), &rows[(size_t) i]);
        EXPECT_LE (rows[(size_t) i].minimum, rows[(size_t) i].maximum) << i;
        // ParameterMaxima and ParameterMinima are flat per-index arrays that must match the rows'
        // columns index by index.
        EXPECT_EQ (ParameterMaxima()[(size_t) i], rows[(size_t) i].maximum);
        EXPECT_EQ (ParameterMinima()[(size_t) i], rows[(size_t) i].minimum);
    }
    // Both neighbours of the valid range, -1 and 224, must give null rather than a row.
    EXPECT_EQ (findParameter (-1), nullptr);
    EXPECT_EQ (findParameter (224), nullptr);
}

TEST (ParameterCatalogue, DefaultsAreTheInitPatchItself)
{
    // The defaults array is the very object returned by defaultPatchBytes, so the init patch and
    // the catalogue cannot drift apart.
    EXPECT_EQ (&ParameterDefaults(), &defaultPatchBytes());
    EXPECT_EQ (ParameterCatalogue()[8].defaultValue(), 127);
}

// The catalogue's Default column, written out independently of the init patch's hex listing:
// the two descriptions of the same 224 bytes must agree.
TEST (ParameterCatalogue, DefaultsMatchTheCatalogueColumn)
{
    // Only the nonzero defaults are listed here; any index missing from the map is expected to
    // default to 0.
    std::map<int, int> expected {
        { 0, 46 }, { 2, 80 }, { 6, 3 }, { 8, 127 }, { 9, 64 }, { 10, 32 }, { 14, 11 }, { 15, 64 }, { 16, 32 }, { 18, 2 },
        { 20, 24 }, { 21, 127 }, { 27, 64 }, { 33, 127 }, { 34, 1 }, { 35, 24 }, { 36, 64 }, { 43, 64 }, { 52, 127 },
        { 54, 64 }, { 55, 64 }, { 58, 64 }, { 59, 64 }, { 61, 1 }, { 62, 64 }, { 66, 127 }, { 68, 64 }, { 69, 64 },
        { 71, 64 }, { 72, 96 }, { 73, 8 }, { 76, 64 }, { 78, 8 }, { 81, 64 }, { 83, 8 }, { 87, 64 }, { 88, 64 },
        { 89, 64 }, { 93, 16 }, { 94, 16 }, { 95, 16 }, { 147, 64 }, { 148, 64 }, { 149, 64 }, { 150, 64 }, { 151, 8 },
        { 152, 64 }, { 153, 64 }, { 161, 16 }, { 162, 16 }, { 166, 10 }, { 170, 32 }, { 171, 2 }, { 172, 8 },
        { 173, 16 }, { 174, 96 }, { 179, 64 }, { 180, 8 }, { 181, 16 }, { 182, 32 }, { 183, 32 }, { 188, 127 },
        { 189, 2 }, { 190, 20 }, { 191, 64 }, { 192, 72 }, { 193, 32 }, { 194, 64 }, { 195, 96 }, { 196, 64 },
        { 198, 64 }, { 199, 32 },
    };
    // The mod matrix holds 6 slots of 7 bytes from index 105, with the default 64 at offsets 2, 4
    // and 6 of each slot. Slot 5 spans 140..146, so its 64s sit at 142, 144 and 146. Its bytes 140
    // and 145 have the maxima 34 and 82, matching the 35 source and 83 destination names.
    for (int slot = 0; slot < 6; ++slot)
        for (int amount = 0; amount < 3; ++amount)
            expected[105 + 7 * slot + 2 + 2 * amount] = 64;

    // Bytes 202..223 hold the 22-character patch name, padded with spaces. Each default is the
    // character code, so name[3] = 'a' lands at byte 205.
    const juce::String name ("Default Patch Name    ");
    for (int i = 0; i < 22; ++i)
        expected[202 + i] = (int) name[i];

    for (int i = 0; i < 224; ++i)
    {
        const auto it = expected.find (i);
        // Every one of the 224 bytes is checked, so a stray nonzero default anywhere fails with
        // its index.
        EXPECT_EQ ((int) ParameterDefaults()[(size_t) i], it == expected.end() ? 0 : it->second) << "index " << i;
    }
}

TEST (ParameterCatalogue, ReservedIndicesAndNameBytes)
{
    // The twelve reserved indices, which are expected to carry no rule, no view and a default of
    // 0.
    const std::set<int> reserved { 74, 104, 156, 157, 158, 159, 167, 168, 169, 176, 177, 178 };
    EXPECT_EQ (indicesWhere ([] (const ParameterInfo& info) { return info.isReserved(); }), reserved);

    for (int i : reserved)
    {
        EXPECT_EQ (ParameterCatalogue()[(size_t) i].rule, DisplayRule::none);
        EXPECT_EQ (ParameterCatalogue()[(size_t) i].views, noView);
        EXPECT_EQ (ParameterDefaults()[(size_t) i], 0);
    }

    // The name bytes are the only rows whose minimum is not 0. They are limited to printable
    // ASCII, 32..126, and use the text rule.
    EXPECT_EQ (indicesWhere ([] (const ParameterInfo& info) { return info.minimum != 0; }), range (202, 223));
    for (int i = 202; i <= 223; ++i)
    {
        EXPECT_EQ (ParameterMinima()[(size_t) i], 32);
        EXPECT_EQ (ParameterMaxima()[(size_t) i], 126);
        EXPECT_EQ (ParameterCatalogue()[(size_t) i].rule, DisplayRule::text);
    }

    // Five bytes have no display rule yet are not reserved, so they have no control at all.
    const std::set<int> noControl { 0, 1, 33, 60, 164 };
    EXPECT_EQ (indicesWhere ([] (const ParameterInfo& info) { return info.rule == DisplayRule::none && ! info.isReserved(); }),
               noControl);
}

TEST (ParameterCatalogue, Maxima)
{
    // Spot maxima, covering 1-bit switches, small radio groups, name-table limits such as 71, 34
    // and 82, and full 7-bit bytes.
    const std::pair<int, int> cases[] = {
        { 0, 127 },   { 4, 1 },     { 6, 12 },    { 11, 1 },    { 12, 4 },    { 13, 2 },    { 16, 117 },  { 18, 8 },
        { 19, 1 },    { 20, 48 },   { 26, 7 },    { 28, 71 },   { 35, 48 },   { 42, 7 },    { 44, 71 },   { 50, 5 },
        { 61, 2 },    { 65, 5 },    { 96, 4 },    { 97, 4 },    { 98, 2 },    { 99, 12 },   { 101, 12 },  { 105, 34 },
        { 106, 82 },  { 107, 127 }, { 146, 127 }, { 140, 34 },  { 145, 82 },  { 160, 1 },   { 165, 2 },   { 166, 13 },
        { 171, 3 },   { 187, 4 },   { 189, 3 },   { 197, 63 },  { 200, 19 },  { 201, 127 },
    };
    for (const auto& [index, maximum] : cases)
        EXPECT_EQ ((int) ParameterMaxima()[(size_t) index], maximum) << "index " << index;
}

// Each view flag must select exactly the listed indices. An index may belong to more than one
// view: 4 and 34 are in both patchView and oscillatorView.
TEST (ParameterCatalogue, EachViewOwnsItsIndices)
{
    struct Case
    {
        ParameterView view;
        std::set<int> indices;
    };

    const Case cases[] = {
        { patchView, join ({ { 2, 3, 4, 5, 6, 8, 19, 34, 51, 179, 200 }, range (202, 223) }) },
        { oscillatorView, join ({ { 4, 7, 9, 10, 34 }, range (20, 32), range (35, 49) }) },
        { envelopeView, join ({ range (70, 73), range (75, 84), range (147, 149) }) },
        { lfoView, range (90, 103) },
        { modMatrix123View, range (105, 125) },
        { modMatrix456View, range (126, 146) },
        { filterAmpView, join ({ range (50, 59), range (61, 69), range (85, 89) }) },
        { eqDistDelayView, join ({ { 160, 161, 162, 163, 165, 166, 201 }, range (185, 199) }) },
        { phaserChorusReverbView, join ({ range (150, 155), range (170, 175), range (180, 184) }) },
        { arpeggiatorView, range (11, 18) },
    };

    // The union of every view's indices, used afterwards to find the rows that no view shows.
    std::set<int> shown;
    for (const auto& c : cases)
    {
        std::set<int> actual;
        for (const auto& info : ParameterCatalogue())
            if (info.isShownIn (c.view))
                actual.insert (info.index);
        EXPECT_EQ (actual, c.indices) << "view flag " << c.view;
        shown.insert (actual.begin(), actual.end());
    }

    // Everything not shown anywhere is a reserved index or one without a control.
    for (const auto& info : ParameterCatalogue())
    {
        // A row that no view shows must have DisplayRule::none, so it is one of the reserved
        // indices or one of the five without a control.
        if (shown.count (info.index) == 0)
        {
            EXPECT_EQ (info.rule, DisplayRule::none) << info.index;
        }
    }
}

TEST (ParameterCatalogue, DisplayRules)
{
    // Spot rules: minus64 and minus24 rows are centred around 64 and 24, selectorItem rows count
    // from 1 on screen, and 191, 194 and 196 move in quarter steps.
    const std::pair<int, DisplayRule> cases[] = {
        { 2, DisplayRule::value },          { 4, DisplayRule::voiceMode },     { 5, DisplayRule::voiceMode },
        { 51, DisplayRule::voiceMode },     { 11, DisplayRule::toggle },       { 12, DisplayRule::radio },
        { 19, DisplayRule::selectorItem },  { 20, DisplayRule::minus24 },      { 35, DisplayRule::minus24 },
        { 26, DisplayRule::packedRadio },   { 42, DisplayRule::packedRadio },  { 27, DisplayRule::minus64 },
        { 36, DisplayRule::minus64 },       { 43, DisplayRule::minus64 },      { 34, DisplayRule::selectorItem },
        { 62, DisplayRule::minus64 },       { 89, DisplayRule::minus64 },      { 99, DisplayRule::radio },
        { 105, DisplayRule::listPosition }, { 106, DisplayRule::listPosition }, { 107, DisplayRule::minus64 },
        { 146, DisplayRule::minus64 },      { 147, DisplayRule::minus64 },     { 153, DisplayRule::minus64 },
        { 187, DisplayRule::value },        { 189, DisplayRule::radio },       { 191, DisplayRule::quarterSteps },
        { 194, DisplayRule::quarterSteps }, { 196, DisplayRule::quarterSteps }, { 200, DisplayRule::selectorItem },
        { 202, DisplayRule::text },         { 79, DisplayRule::toggle },       { 48, DisplayRule::toggle },
    };
    for (const auto& [index, rule] : cases)
        EXPECT_EQ (ParameterCatalogue()[(size_t) index].rule, rule) << "index " << index;
}

TEST (SanitiseParameter, ReplacesIllegalValuesWithTheDefault)
{
    struct Case
    {
        int index, value, expected;
    };

    // The replacement is the catalogue default of that index. Index 12 has default 0 and maximum
    // 4, so 127 is replaced by 0.
    const Case cases[] = {
        { 12, 127, 0 },   // above the maximum: the default, while the store keeps 127
        { 12, 4, 4 },     // the maximum itself is legal
        { 16, 120, 32 },  // above 117
        { 171, 5, 2 },
        { 98, 4, 0 },
        { 18, 9, 2 },
        { 2, 255, 80 },   // a widened byte above 127
        { 202, 5, 'D' },  // below the name minimum: the default character of that position
        { 205, 31, 'a' },
        { 202, 0, 0 },    // 0 is never raised to the minimum
        { 202, 32, 32 },
        { 202, 126, 126 },
        { 202, 127, 'D' },
        { 74, 5, 0 },     // reserved indices always show 0
        { 156, 255, 0 },
        { 178, 0, 0 },
        { 2, -1, -1 },    // compared as signed: nothing replaces a value below 0
        { 224, 5, 0 },    // no such index
        { -1, 5, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (sanitiseParameter (c.index, c.value), c.expected) << "index " << c.index << " value " << c.value;
}

TEST (SanitiseParameter, EveryLegalValuePassesUnchanged)
{
    // Every value from minimum to maximum inclusive must pass untouched. ASSERT ends the test at
    // the first change instead of repeating the failure for each later value.
    for (const auto& info : ParameterCatalogue())
        for (int v = info.minimum; v <= info.maximum; ++v)
            ASSERT_EQ (sanitiseParameter (info.index, v), v) << info.index;
}

TEST (ControlMapping, StoredValueToControl)
{
    struct Case
    {
        DisplayRule rule;
        int value;
        double control;
    };

    // minus64 and minus24 subtract their offset; 0 becomes -64 and 48 becomes 24. quarterSteps
    // gives (v - 64) / 4, so 54 becomes -2.5 and 127 becomes 15.75. selectorItem adds 1, and the
    // other rules pass the value unchanged.
    const Case cases[] = {
        { DisplayRule::value, 100, 100.0 },      { DisplayRule::minus64, 0, -64.0 },      { DisplayRule::minus64, 64, 0.0 },
        { DisplayRule::minus64, 127, 63.0 },     { DisplayRule::minus24, 24, 0.0 },       { DisplayRule::minus24, 0, -24.0 },
        { DisplayRule::minus24, 48, 24.0 },      { DisplayRule::quarterSteps, 0, -16.0 }, { DisplayRule::quarterSteps, 64, 0.0 },
        { DisplayRule::quarterSteps, 127, 15.75 }, { DisplayRule::quarterSteps, 54, -2.5 }, { DisplayRule::selectorItem, 0, 1.0 },
        { DisplayRule::selectorItem, 19, 20.0 }, { DisplayRule::listPosition, 34, 34.0 }, { DisplayRule::radio, 3, 3.0 },
        { DisplayRule::toggle, 1, 1.0 },         { DisplayRule::toggle, 0, 0.0 },         { DisplayRule::packedRadio, 5, 5.0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (controlFromValue (c.rule, c.value), c.control) << (int) c.rule << " " << c.value;
}

TEST (ControlMapping, ControlToValueToSend)
{
    struct Case
    {
        DisplayRule rule;
        double control;
        int value;
    };

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const int intMax = std::numeric_limits<int>::max();
    const int intMin = std::numeric_limits<int>::min();

    // The control value is truncated toward zero before the offset is added back: 10.7 becomes 10
    // + 64 = 74. quarterSteps first multiplies by 4, so -2.5 becomes -10 + 64 = 54. NaN gives 0,
    // and huge inputs saturate: 1e300 gives intMax, while -1e300 under minus64 gives intMin + 64.
    const Case cases[] = {
        { DisplayRule::value, 100.9, 100 },
        { DisplayRule::minus64, -64.0, 0 },
        { DisplayRule::minus64, 10.0, 74 },
        { DisplayRule::minus64, 10.7, 74 },      // truncated before the offset
        { DisplayRule::minus64, -0.5, 64 },      // toward zero
        { DisplayRule::minus24, -12.0, 12 },
        { DisplayRule::quarterSteps, -2.5, 54 },
        { DisplayRule::quarterSteps, -16.0, 0 },
        { DisplayRule::quarterSteps, 15.75, 127 },
        { DisplayRule::quarterSteps, -0.3, 63 },  // 4 × -0.3 = -1.2, truncated toward zero to -1
        { DisplayRule::quarterSteps, 0.3, 65 },
        { DisplayRule::selectorItem, 2.0, 1 },
        { DisplayRule::selectorItem, 1.0, 0 },
        { DisplayRule::listPosition, 82.0, 82 },
        { DisplayRule::radio, 4.0, 4 },
        { DisplayRule::toggle, 1.0, 1 },
        { DisplayRule::toggle, 0.0, 0 },
        { DisplayRule::value, nan, 0 },          // never undefined behaviour on odd control values
        { DisplayRule::toggle, nan, 0 },
        { DisplayRule::value, 1e300, intMax },
        { DisplayRule::minus64, 1e300, intMax },
        { DisplayRule::minus64, -1e300, intMin + 64 },
        { DisplayRule::quarterSteps, 1e300, intMax },
    };
    for (const auto& c : cases)
        EXPECT_EQ (valueFromControl (c.rule, c.control), c.value) << (int) c.rule << " " << c.control;
}

TEST (ControlMapping, EveryLegalValueSurvivesTheRoundTrip)
{
    // For every legal stored value, converting to a control and back must give the same value.
    for (const auto& info : ParameterCatalogue())
    {
        if (info.rule == DisplayRule::toggle)
            continue; // only 0 and 1, checked above
        for (int v = info.minimum; v <= info.maximum; ++v)
            ASSERT_EQ (valueFromControl (info.rule, controlFromValue (info.rule, v)), v) << info.index;
    }
}

TEST (ControlMapping, RangesCoverTheLegalValues)
{
    struct Case
    {
        int index;
        double minimum, maximum, interval;
    };

    // controlRangeFor maps the legal stored range through the rule. Index 191 runs from 0..127 to
    // -16..15.75 in steps of 0.25, and index 200 runs from 0..19 to 1..20. Text bytes keep
    // 32..126.
    const Case cases[] = {
        { 20, -24, 24, 1 },   { 27, -64, 63, 1 },    { 89, -64, 63, 1 },   { 191, -16, 15.75, 0.25 },
        { 200, 1, 20, 1 },    { 19, 1, 2, 1 },       { 11, 0, 1, 1 },      { 16, 0, 117, 1 },
        { 197, 0, 63, 1 },    { 28, 0, 71, 1 },      { 105, 0, 34, 1 },    { 202, 32, 126, 1 },
    };
    for (const auto& c : cases)
    {
        const auto r = controlRangeFor (ParameterCatalogue()[(size_t) c.index]);
        EXPECT_EQ (r.minimum, c.minimum) << c.index;
        EXPECT_EQ (r.maximum, c.maximum) << c.index;
        EXPECT_EQ (r.interval, c.interval) << c.index;
    }
}
