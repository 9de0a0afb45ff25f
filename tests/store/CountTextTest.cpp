// Counts the user reads: thousands separated, the noun agreeing with the count.

#include "common/NumberList.h"

#include <gtest/gtest.h>

#include <limits>

// Includes negatives and the int64 minimum, whose magnitude is one more than the largest int64.
TEST (CountText, ThousandsAreSeparatedAtEveryThirdDigit)
{
    const std::pair<std::int64_t, const char*> cases[] = {
        { 0, "0" },           { 7, "7" },
        { 999, "999" },       { 1000, "1,000" },
        { 12800, "12,800" },  { 1234567, "1,234,567" },
        { -1234, "-1,234" },  { std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808" },
    };
    for (const auto& [count, text] : cases)
        EXPECT_EQ (lumo::countText (count), juce::String (text)) << count;

    // Only a count of 1 takes the singular; 0 and every other count take the plural, and the
    // number is grouped as countText does it.
    EXPECT_EQ (lumo::countOf (1, "sound was", "sounds were"), "1 sound was");
    EXPECT_EQ (lumo::countOf (1272, "sound was", "sounds were"), "1,272 sounds were");
    EXPECT_EQ (lumo::countOf (0, "sound", "sounds"), "0 sounds");
}
