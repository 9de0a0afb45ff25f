// Lock sets: the default set, locking a page or every choice in one step, and the text the
// settings keep.

#include "explore/LockSet.h"
#include "explore/ValidResult.h"

#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::explore;

TEST (LockSet, DefaultsHoldTheNameCategoryLevelsAndTuning)
{
    const auto locks = LockSet::defaults();
    for (int index : { 2, 6, 19, 20, 35, 36, 188, 200, 202, 223 })
        EXPECT_TRUE (locks.isLocked (index)) << index;
    for (int index : { 52, 70, 28, 105, 4 })
        EXPECT_FALSE (locks.isLocked (index)) << index;

    // Every default names a parameter of the catalogue.
    for (const auto& name : defaultLockNames())
        EXPECT_FALSE (parameterIndicesNamed (name).empty()) << name;
}

TEST (LockSet, NamesOnlyTheNameBytesAlikeSoANameLocksOneParameter)
{
    juce::StringArray seen;
    for (const auto& info : ParameterCatalogue())
        if (info.name != nullptr && info.rule != DisplayRule::text)
        {
            EXPECT_FALSE (seen.contains (info.name, true)) << info.name;
            // The settings keep one name per line, the command line takes them separated by commas.
            EXPECT_FALSE (juce::String (info.name).containsAnyOf ("\n,")) << info.name;
            seen.add (info.name);
        }
    EXPECT_EQ (parameterIndicesNamed ("  patch name ").size(), 22u);
    EXPECT_EQ (parameterIndicesNamed ("FILTER 1 CUTOFF"), std::vector<int> { 52 });
    EXPECT_TRUE (parameterIndicesNamed ("Filter 9 Cutoff").empty());
}

TEST (LockSet, LocksAPageOrEveryChoiceInOneStep)
{
    LockSet locks;
    locks.setPageLocked (envelopeView, true);
    for (const auto& info : ParameterCatalogue())
        EXPECT_EQ (locks.isLocked (info.index), info.isShownIn (envelopeView)) << info.index;

    locks = {};
    locks.setChoicesLocked (true);
    for (int index : { 28, 50, 105, 106, 12, 11, 187, 90 })
        EXPECT_TRUE (locks.isLocked (index)) << index;
    for (int index : { 52, 107, 2, 202 })
        EXPECT_FALSE (locks.isLocked (index)) << index;

    // A lock on one byte of the voice mode holds all three: a mode is changed whole or not at all.
    locks = {};
    EXPECT_TRUE (locks.setLocked ("Dual Mode", true));
    const auto held = heldBytes (locks);
    EXPECT_TRUE (held[4] && held[5] && held[51]);
    EXPECT_TRUE (held[0] && held[74]) << "bytes no control sets are always held";
}

TEST (LockSet, ComesBackFromItsTextAndSkipsNamesItDoesNotKnow)
{
    auto locks = LockSet::defaults();
    locks.setLocked ("Osc 1 Sub Osc Tuning & Shape", true);
    locks.setLocked ("Stereo Pan (pre-fx)", true);
    locks.setLocked ("Patch Level", false);
    EXPECT_EQ (LockSet::fromText (locks.toText()), locks);
    EXPECT_TRUE (LockSet::fromText ({}) == LockSet());

    juce::StringArray unknown;
    const auto read = LockSet::fromText ("Category\r\n  filter 1 cutoff  \nWarp Drive\n\n", &unknown);
    EXPECT_TRUE (read.isLocked (200));
    EXPECT_TRUE (read.isLocked (52));
    EXPECT_EQ (unknown, juce::StringArray ("Warp Drive"));
}
