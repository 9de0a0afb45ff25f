// Text that claims to be UTF-8 but may not be: what a damaged library file hands back.

#include "common/Utf8Text.h"
#include "library/Sqlite.h"

#include <gtest/gtest.h>

using namespace lumo;

namespace
{
// U+FFFD, the Unicode replacement character, takes the place of each byte that cannot be read as
// UTF-8.
const juce::String replacement = juce::String::charToString ((juce::juce_wchar) 0xFFFD);

struct TextCase
{
    const char* what;
    std::string bytes;
    juce::String expected;
};
} // namespace

TEST (UntrustedText, KeepsValidTextAndReplacesEachBrokenByte)
{
    // By these rows each bad byte gets its own replacement, so a three-byte surrogate becomes
    // three of them. A byte that is valid on its own, like the space after a lead byte, is kept,
    // and a NUL is replaced as well.
    const TextCase cases[] = {
        { "plain", "Bass 1", "Bass 1" },
        { "two, three and four bytes", "\xC3\xA9\xE2\x80\xA6\xF0\x9F\x8E\xB9", juce::CharPointer_UTF8 ("\xC3\xA9\xE2\x80\xA6\xF0\x9F\x8E\xB9") },
        { "a lead byte before a space", "\xEC ", replacement + " " },
        { "a sequence cut by the end", "ab\xE2\x80", "ab" + replacement + replacement },
        { "a lone continuation byte", "\x80x", replacement + "x" },
        { "an overlong slash", "\xC0\xAF", replacement + replacement },
        { "a surrogate", "\xED\xA0\x80", replacement + replacement + replacement },
        { "past Unicode", "\xF4\x90\x80\x80", replacement + replacement + replacement + replacement },
        { "a NUL inside", std::string ("a\0b", 3), "a" + replacement + "b" },
        { "nothing", "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (textFromUntrustedUtf8 (c.bytes.data(), c.bytes.size()), c.expected) << c.what;
}

TEST (UntrustedText, ADatabaseColumnHoldingBrokenUtf8ReadsWithoutOverrunning)
{
    auto db = sqlite::Database::inMemory();
    db.execute ("CREATE TABLE t (x TEXT)");
    // Casting a blob literal to TEXT stores its bytes unchanged, so the column holds text that is
    // not valid UTF-8.
    db.execute ("INSERT INTO t VALUES (CAST (X'4E61EC20' AS TEXT))");
    auto read = db.prepare ("SELECT x FROM t");
    ASSERT_TRUE (read.step());
    // Expected by the same rule as the lead-byte-before-a-space case above.
    EXPECT_EQ (read.text (0), "Na" + replacement + " ");
}
