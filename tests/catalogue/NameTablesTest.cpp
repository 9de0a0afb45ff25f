/*
 * Checks the fixed name lists that turn parameter values into text, and the wavetable sizes and
 * start offsets that number all waves globally. The tests check each list's size, both ends and
 * that no name repeats. They check that every accessor hands back one lasting object, and that the
 * LFO shape families and other entries sit at the expected values. A final test ties each
 * catalogue row that names a table to that table, so its largest value is always the table's last
 * index.
 */
#include "catalogue/NameTables.h"
#include "catalogue/ParameterCatalogue.h"

#include <gtest/gtest.h>

#include <numeric>
#include <set>

using namespace lumo;

TEST (NameTables, CountsAndEntriesAtBothEnds)
{
    struct Case
    {
        const char* table;
        // Bound to the object the accessor returns, which BuiltOnceAndShared shows is one lasting
        // table, so the reference stays valid while the cases are checked.
        const juce::StringArray& names;
        int count;
        const char* first;
        const char* last;
    };

    const Case cases[] = {
        { "distortion", DistortionAlgorithmNames(), 5, "Soft Rectifier", "Gnasher" },
        { "lfo sync", LfoSyncNames(), 13, "Internal", "MIDI 2/1" },
        { "lfo shape", LfoShapeNames(), 128, "Sine", "Blend 44" },
        { "mod source", ModSourceNames(), 35, "-", "Off velocity (poly)" },
        { "mod destination", ModDestinationNames(), 83, "-", "VOX: Dual Detune" },
        { "category", CategoryNames(), 20, "Work in Progress", "Trance" },
        { "wavetable", WavetableNames(), 72, "Construct set 1", "Violin" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.table);
        // ASSERT ends the test on a wrong size, before names[count - 1] could index past the end
        // of a short table.
        ASSERT_EQ (c.names.size(), c.count);
        EXPECT_EQ (c.names[0], c.first);
        EXPECT_EQ (c.names[c.count - 1], c.last);
        // A set drops repeated names, so its size equals count only when every name in the table
        // is different.
        EXPECT_EQ (std::set<juce::String> (c.names.begin(), c.names.end()).size(), (size_t) c.count) << "names are distinct";
    }
}

TEST (NameTables, BuiltOnceAndShared)
{
    // Equal addresses on two calls show that each table is built once and then shared, not rebuilt
    // per call.
    EXPECT_EQ (&LfoShapeNames(), &LfoShapeNames());
    EXPECT_EQ (&WavetableNames(), &WavetableNames());
    EXPECT_EQ (&WavetableStart(), &WavetableStart());
}

TEST (NameTables, LfoShapeFamiliesAreNumberedFromOne)
{
    // Family boundaries of the 128 shape values: RndSqr runs from 12 to 27, which is 16 entries,
    // and Blend runs from 84 to 127, which is 44 entries, so the last value is "Blend 44".
    const std::pair<int, const char*> cases[] = {
        { 5, "Ramp" },        { 6, "SinRmp 1" },  { 11, "SinRmp 6" },  { 12, "RndSqr 1" },  { 27, "RndSqr 16" },
        { 28, "Sine Saw" },   { 29, "Pulse 1" },  { 30, "Pulse 2" },   { 35, "WobDown" },   { 36, "LagSaw 1" },
        { 51, "LagSaw 16" },  { 52, "LagSqr 1" }, { 67, "LagSqr 16" }, { 68, "SinHar 1" },  { 83, "SinHar 16" },
        { 84, "Blend 1" },    { 127, "Blend 44" },
    };
    for (const auto& [value, name] : cases)
        EXPECT_EQ (LfoShapeNames()[value], name) << value;
}

TEST (NameTables, SpotEntries)
{
    EXPECT_EQ (ModSourceNames()[21], "Envelope generator 1 (poly)");
    EXPECT_EQ (ModSourceNames()[25], "LFO 1 bipolar (mono, poly)");
    EXPECT_EQ (ModDestinationNames()[11], "OG1: Sub oscillator detune");
    EXPECT_EQ (ModDestinationNames()[21], "OG2: Suboscillator detune");
    EXPECT_EQ (ModDestinationNames()[58], "FX: EQ mid gain (mono)");
    EXPECT_EQ (CategoryNames()[8], "Guitars & Plucked");
    EXPECT_EQ (CategoryNames()[10], "Lo-Fi & Distorted");
    EXPECT_EQ (LfoSyncNames()[3], "MIDI 3/32");
    EXPECT_EQ (WavetableNames()[19], "Construct set 20");
    EXPECT_EQ (WavetableNames()[20], "Acoustic gtr");
    EXPECT_EQ (WavetableNames()[65], "Tannernin");
}

TEST (Wavetables, GlobalWaveNumbers)
{
    const auto& size = WavetableSize();
    const auto& start = WavetableStart();

    // The sizes of the 72 wavetables add up to 4096 global wave numbers, and each start is the
    // running sum of the sizes before it. With size[19] = 111, Construct set 20 starts at 1900 and
    // Acoustic gtr at 2011.
    EXPECT_EQ (std::accumulate (size.begin(), size.end(), 0), 4096);
    EXPECT_EQ (start[0], 0);
    for (size_t k = 1; k < start.size(); ++k)
        EXPECT_EQ (start[k], start[k - 1] + size[k - 1]) << k;

    EXPECT_EQ (size[19], 111);
    EXPECT_EQ (size[65], 4);
    EXPECT_EQ (start[20], 2011) << "first wave of Acoustic gtr";
    // Start plus size minus one gives a group's last global wave, so the final group must end
    // exactly on 4095.
    EXPECT_EQ (start[71] + size[71] - 1, 4095) << "last wave of Violin";
}

TEST (NameTables, LargestAllowedValueOfEachUserIsTheLastEntry)
{
    int users = 0;
    for (const auto& info : ParameterCatalogue())
    {
        // nameTableFor returns null for rows with no table, so only rows that use a name list are
        // counted and checked.
        if (const auto* names = nameTableFor (info.names))
        {
            ++users;
            // A table of n names allows the values 0 to n - 1. For example, 72 wavetable names
            // give a maximum of 71.
            EXPECT_EQ ((int) info.maximum, names->size() - 1) << "index " << info.index;
        }
    }
    // 19, 28, 34, 44, 90..92, 99..101, 187, 200 and the 24 source and destination bytes of the
    // matrix.
    EXPECT_EQ (users, 36);
    // ParameterNames::none is the marker for a parameter with no name table.
    EXPECT_EQ (nameTableFor (ParameterNames::none), nullptr);
}
