// variations and merge, run as the built program: the files they write are the explore
// operations' results for the seed, the default locks hold unless --unlock names them, and a
// wrong number or name is refused before anything is written.

#include "CommandLineFixture.h"

#include "explore/ExploreOperations.h"
#include "store/PatchFile.h"

using namespace lumo;
using namespace lumo::test;

namespace
{
// Device number for the bank and patch files the test writes.
constexpr Byte device = 17;

// Takes the leading patch.size() bytes of the record, the form the explore operations take and
// return.
explore::Patch patchOf (const PatchRecord& record)
{
    explore::Patch patch;
    std::copy_n (record.bytes.begin(), patch.size(), patch.begin());
    return patch;
}

/** The patches of a file the program wrote, each checked intact. */
std::vector<explore::Patch> patchesIn (const std::vector<std::uint8_t>& content)
{
    // A damaged record fails the expectation but is still returned, so the counts and positions
    // the callers compare stay the same.
    std::vector<explore::Patch> patches;
    for (const auto& record : patchfile::readRecords (content.data(), content.size()))
    {
        EXPECT_TRUE (record.intact);
        explore::Patch patch;
        std::copy (record.parameters.begin(), record.parameters.end(), patch.begin());
        patches.push_back (patch);
    }
    return patches;
}

std::string path (const juce::File& file) { return file.getFullPathName().toStdString(); }
} // namespace

TEST_F (CommandLineTest, VariationsOfABankSlotAreTheSeedsVariationsFollowedByInitPatches)
{
    const auto sounds = randomPatches (41);
    // The file name has parentheses, spaces and a semicolon, given as one plain argument.
    const auto bank = folder.getChildFile ("My Bank (A) ; x.syx");
    writeBytes (bank, patchfile::bankFile (device, sounds.data()));
    const auto out = folder.getChildFile ("variations.syx");

    // path:17 names slot 17 of the bank, the amount carries a percent sign, and the seed is
    // UINT64_MAX written out; one more than that is refused in the last test.
    auto outcome = run ({ "variations", path (bank) + ":17", "--count", "12", "--amount", "25%", "--seed", "18446744073709551615", "-o", path (out), "--json" });
    ASSERT_EQ (outcome.exitStatus, 0) << outcome.err;
    const auto json = jsonOf (outcome);
    // The seed is compared as text, digit for digit.
    EXPECT_EQ (json["seed"].toString(), "18446744073709551615");
    EXPECT_EQ ((int) json["count"], 12);

    const auto written = patchesIn (contentOf (out));
    // The file is always a whole bank of recordsPerBank patches, even when only 12 variations were
    // asked for.
    ASSERT_EQ ((int) written.size(), patchfile::recordsPerBank);
    const auto expected = explore::variations (patchOf (sounds[17]), 12, 25, explore::LockSet::defaults(), UINT64_MAX);
    // Slots 0 to 11 must be the 12 variations in order, and every later slot must hold the default
    // patch bytes.
    for (size_t slot = 0; slot < written.size(); ++slot)
    {
        if (slot < expected.size())
            EXPECT_EQ (written[slot], expected[slot]) << slot;
        else
            EXPECT_TRUE (std::equal (written[slot].begin(), written[slot].end(), defaultPatchBytes().begin())) << slot;
    }
    // Slot 11 is the twelfth variation, so its name is built from the source name and the number
    // 12.
    EXPECT_EQ (explore::nameOf (written[11]).trimEnd(), explore::variationName (sounds[17].name(), 12));
    // The default locks hold: the level and the coarse tunings are the source's.
    for (int index : { 2, 20, 35, 200 })
        EXPECT_EQ (written[3][(size_t) index], sounds[17].bytes[(size_t) index]) << index;

    // Without --seed a fresh one is drawn and named; with it the bank comes again, byte for byte.
    outcome = run ({ "variations", path (bank) + ":17", "--count", "12", "--amount", "25", "-o", path (out), "--json" });
    ASSERT_EQ (outcome.exitStatus, 0) << outcome.err;
    // The seed the program drew and printed in its JSON is given back with --seed, and the output
    // must then repeat first exactly.
    const auto drawn = jsonOf (outcome)["seed"].toString();
    const auto first = contentOf (out);
    const auto again = folder.getChildFile ("again.syx");
    ASSERT_EQ (run ({ "variations", path (bank) + ":17", "--count", "12", "--amount", "25", "--seed", drawn.toStdString(), "-o", path (again) }).exitStatus, 0);
    EXPECT_EQ (contentOf (again), first);
}

TEST_F (CommandLineTest, VariationsTakeAPatchFileOrALibrarySoundAsTheirSource)
{
    const auto sounds = randomPatches (42);
    // A single-patch file whose name contains double quotes.
    const auto patchFile = folder.getChildFile ("Pad \"wide\".syx");
    writeBytes (patchFile, patchfile::singlePatchFile (device, sounds[5]));
    const auto out = folder.getChildFile ("from file.syx");
    // No slot suffix: a single-patch file is itself the source. With --count 128 the bank holds no
    // init patches, so the whole file equals the list of variations.
    auto outcome = run ({ "variations", path (patchFile), "--count", "128", "--amount", "100", "--seed", "7", "-o", path (out) });
    ASSERT_EQ (outcome.exitStatus, 0) << outcome.err;
    EXPECT_TRUE (textOf (outcome.out).contains ("Seed 7 makes them again")) << outcome.out;
    EXPECT_EQ (patchesIn (contentOf (out)), explore::variations (patchOf (sounds[5]), 128, 100, explore::LockSet::defaults(), 7));

    // A library sound, by the number `library search` prints.
    const auto banks = folder.getChildFile ("banks");
    ASSERT_TRUE (banks.createDirectory());
    writeBytes (banks.getChildFile ("bank.syx"), patchfile::bankFile (device, sounds.data()));
    ASSERT_EQ (run ({ "library", "import", path (banks) }).exitStatus, 0);
    // An empty search limited to one result gives one sound, whose id is then used as the
    // variation source.
    const auto found = jsonOf (run ({ "library", "search", "", "--limit", "1", "--json" }));
    ASSERT_GE (found["sounds"].size(), 1) << found.toString();
    const auto id = found["sounds"][0]["id"].toString();
    const auto fromLibrary = folder.getChildFile ("from library.syx");
    outcome = run ({ "variations", id.toStdString(), "--count", "3", "--amount", "40", "--seed", "99", "-o", path (fromLibrary) });
    ASSERT_EQ (outcome.exitStatus, 0) << outcome.err;
    const auto written = patchesIn (contentOf (fromLibrary));
    ASSERT_FALSE (written.empty());
    // Only the first variation's name is checked, against the name the library reported for the
    // sound.
    EXPECT_EQ (explore::nameOf (written[0]).trimEnd(), explore::variationName (found["sounds"][0]["name"].toString(), 1));
}

TEST_F (CommandLineTest, MergeWritesTheMixOfTwoSoundsWithTheLocksTheCommandLineNames)
{
    const auto sounds = randomPatches (43);
    const auto bank = folder.getChildFile ("bank.syx");
    writeBytes (bank, patchfile::bankFile (device, sounds.data()));
    const auto other = folder.getChildFile ("other patch.syx");
    writeBytes (other, patchfile::singlePatchFile (device, sounds[90]));
    const auto out = folder.getChildFile ("merged.syx");

    // Each case gives options and the expected changes to the default locks. Names match
    // regardless of case, with or without a space after the comma. The expected set unlocks first
    // and then locks, so a name given to both --lock and --unlock ends locked, though --unlock
    // comes later on the command line.
    const struct
    {
        std::vector<std::string> lockOptions;
        std::vector<const char*> unlock, lock;
    } cases[] = {
        { {}, {}, {} },
        { { "--unlock", "patch level, Category" }, { "Patch Level", "Category" }, {} },
        { { "--lock", "Filter 1 Cutoff,Osc 1 Wavetable", "--unlock", "Filter 1 Cutoff" }, { "Filter 1 Cutoff" }, { "Filter 1 Cutoff", "Osc 1 Wavetable" } },
    };
    for (const auto& c : cases)
    {
        // 0 and 100 are the ends of merge's range; 0 is accepted here although variations refuse
        // it.
        for (int amount : { 0, 30, 100 })
        {
            // bank:3 is the first sound and the single-patch file the second; the fixed seed lets
            // the test compute the same merge.
            std::vector<std::string> words { "merge", path (bank) + ":3", path (other), "--amount", std::to_string (amount), "--seed", "12345", "-o", path (out) };
            words.insert (words.end(), c.lockOptions.begin(), c.lockOptions.end());
            const auto outcome = run (words);
            ASSERT_EQ (outcome.exitStatus, 0) << outcome.err;

            auto locks = explore::LockSet::defaults();
            for (const auto* name : c.unlock)
                locks.setLocked (name, false);
            for (const auto* name : c.lock)
                locks.setLocked (name, true);
            const auto written = patchesIn (contentOf (out));
            ASSERT_EQ (written.size(), 1u);
            EXPECT_EQ (written[0], explore::merge (patchOf (sounds[3]), patchOf (sounds[90]), amount, locks, 12345)) << amount;
            // From nameOffset to the end the merged patch keeps the first sound's bytes, so it
            // carries the first source's name at every amount.
            EXPECT_TRUE (std::equal (written[0].begin() + PatchRecord::nameOffset, written[0].end(), sounds[3].bytes.begin() + PatchRecord::nameOffset));
        }
    }
}

TEST_F (CommandLineTest, VariationsAndMergeRefuseWrongNumbersAndNamesAndWriteNothing)
{
    const auto sounds = randomPatches (44);
    const auto bank = folder.getChildFile ("bank.syx");
    writeBytes (bank, patchfile::bankFile (device, sounds.data()));
    auto damaged = patchfile::singlePatchFile (device, sounds[0]);
    // Flipping one bit of byte 40 makes the single-patch file read as damaged.
    damaged[40] ^= 0x01;
    const auto damagedFile = folder.getChildFile ("damaged.syx");
    writeBytes (damagedFile, damaged);
    const auto out = folder.getChildFile ("out.syx");
    const auto slot = path (bank) + ":4";

    // Status 2 is a bad number or name, checked before any source is read; status 1 is a source
    // that cannot be used. The limits tested are count 1 to 128, variation amount 1 to 100, merge
    // amount 0 to 100, and seeds from 0 to UINT64_MAX, so -1 and one past the maximum are both
    // refused. 999999 is read as a library id, and this fresh data folder has no library.
    const struct
    {
        std::vector<std::string> words;
        int status;
        const char* says;
    } cases[] = {
        { { "variations", slot, "--count", "0", "--amount", "10" }, 2, "--count takes a number of variations from 1 to 128" },
        { { "variations", slot, "--count", "129", "--amount", "10" }, 2, "--count takes" },
        { { "variations", slot, "--count", "4", "--amount", "0" }, 2, "--amount takes a percentage from 1 to 100" },
        { { "merge", slot, slot, "--amount", "101" }, 2, "--amount takes a percentage from 0 to 100" },
        { { "merge", slot, slot, "--amount", "5", "--seed", "-1" }, 2, "--seed takes a whole number" },
        { { "merge", slot, slot, "--amount", "5", "--seed", "18446744073709551616" }, 2, "--seed takes a whole number" },
        { { "merge", slot, slot, "--amount", "5", "--lock", "Warp Drive" }, 2, "there is no \"Warp Drive\"" },
        { { "variations", path (bank), "--count", "4", "--amount", "10" }, 2, "name one by its slot" },
        { { "variations", path (bank) + ":128", "--count", "4", "--amount", "10" }, 2, "from 0 to 127" },
        { { "variations", path (damagedFile), "--count", "4", "--amount", "10" }, 1, "is damaged" },
        { { "merge", slot, path (folder.getChildFile ("no such.syx")), "--amount", "5" }, 1, "there is no file" },
        { { "merge", slot, "999999", "--amount", "5" }, 1, "There is no patch library yet" },
    };
    for (const auto& c : cases)
    {
        auto words = c.words;
        // -o goes last on every case, so each run names the same output file, whose absence is
        // checked after it.
        words.insert (words.end(), { "-o", path (out) });
        const auto outcome = run (words);
        EXPECT_EQ (outcome.exitStatus, c.status) << c.says << "\n" << outcome.err;
        EXPECT_TRUE (textOf (outcome.err).contains (c.says)) << outcome.err;
        EXPECT_FALSE (out.exists()) << c.says;
    }
}
