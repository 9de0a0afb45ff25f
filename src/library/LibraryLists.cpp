/*
 * Keeps named lists of sounds and builds bank files from a selection. Reads run inside read and
 * changes inside write, each given a lambda working on db; listOrder and writeListOrder have no
 * wrapping of their own and run within those lambdas. Every change to a list's order rewrites all
 * of its entries. exportBankFile saves the bank from bankFrom, then records its sounds as
 * sightings.
 */
#include "library/Library.h"
#include "common/NumberList.h"

#include "store/PatchFile.h"

#include <algorithm>
#include <set>

namespace lumo::library
{
namespace
{
    // A blank name is refused, though a name is stored untrimmed. except lets a rename keep the
    // list's own name; createList passes 0.
    juce::String listNameProblem (sqlite::Database& db, const juce::String& name, ListId except)
    {
        if (name.trim().isEmpty())
            return "A list needs a name.";
        auto same = db.prepare ("SELECT id FROM lists WHERE name = ?1");
        same.bind (1, name);
        if (same.step() && same.integer (0) != except)
            return "There is already a list named \"" + name + "\".";
        return {};
    }

    juce::Result noSuchList() { return juce::Result::fail ("That list is no longer in the library."); }

    bool listExists (sqlite::Database& db, ListId list)
    {
        auto q = db.prepare ("SELECT 1 FROM lists WHERE id = ?1");
        q.bind (1, list);
        return q.step();
    }
} // namespace

std::vector<SoundList> Library::lists()
{
    // Sorted by name regardless of case, with id breaking ties; the third column is the list's
    // entry count.
    return read (std::vector<SoundList>(), [&] {
        std::vector<SoundList> found;
        auto q = db.prepare ("SELECT l.id, l.name, (SELECT count(*) FROM list_entries e WHERE e.list_id = l.id)"
                             " FROM lists l ORDER BY l.name COLLATE NOCASE, l.id");
        while (q.step())
            found.push_back ({ q.integer (0), q.text (1), (int) q.integer (2) });
        return found;
    });
}

ListId Library::createList (const juce::String& name, juce::Result& result)
{
    ListId created = 0;
    juce::String problem;
    // The name is checked inside the same write as the insert; a problem leaves the lambda without
    // inserting and becomes a failure only if the write itself succeeded, so created stays 0.
    result = write ([&] (SimilarityIndex::Changes&) {
        problem = listNameProblem (db, name, 0);
        if (problem.isNotEmpty())
            return;
        auto insert = db.prepare ("INSERT INTO lists (name, created) VALUES (?1, ?2)");
        insert.bind (1, name).bind (2, juce::Time::currentTimeMillis()).run();
        created = db.lastInsertRowId();
    });
    if (result.wasOk() && problem.isNotEmpty())
        result = juce::Result::fail (problem);
    return result.wasOk() ? created : 0;
}

juce::Result Library::renameList (ListId list, const juce::String& name)
{
    juce::Result problem = juce::Result::ok();
    auto result = write ([&] (SimilarityIndex::Changes&) {
        // The name is checked first, so a bad name for a deleted list reports the name.
        if (auto text = listNameProblem (db, name, list); text.isNotEmpty())
            problem = juce::Result::fail (text);
        else if (! listExists (db, list))
            problem = noSuchList();
        else
        {
            auto update = db.prepare ("UPDATE lists SET name = ?2 WHERE id = ?1");
            update.bind (1, list).bind (2, name).run();
        }
    });
    // A failed write takes precedence over a name or missing-list problem.
    return result.failed() ? result : problem;
}

juce::Result Library::deleteList (ListId list)
{
    return write ([&] (SimilarityIndex::Changes&) {
        auto remove = db.prepare ("DELETE FROM lists WHERE id = ?1");
        remove.bind (1, list).run();
    });
}

std::vector<SoundId> Library::listOrder (ListId list)
{
    std::vector<SoundId> ids;
    auto q = db.prepare ("SELECT sound_id FROM list_entries WHERE list_id = ?1 ORDER BY position");
    q.bind (1, list);
    while (q.step())
        ids.push_back (q.integer (0));
    return ids;
}

std::vector<SoundId> Library::listSoundIds (ListId list)
{
    return read (std::vector<SoundId>(), [&] { return listOrder (list); });
}

std::vector<SoundRow> Library::listSounds (ListId list) { return rowsFor (listSoundIds (list)); }

// Clears the list, then writes positions 0 to n - 1 in the given order, so positions stay dense
// whatever gaps removals left.
void Library::writeListOrder (ListId list, const std::vector<SoundId>& order)
{
    auto clear = db.prepare ("DELETE FROM list_entries WHERE list_id = ?1");
    clear.bind (1, list).run();
    auto insert = db.prepare ("INSERT INTO list_entries (list_id, position, sound_id) VALUES (?1, ?2, ?3)");
    for (size_t i = 0; i < order.size(); ++i)
        insert.bind (1, list).bind (2, (std::int64_t) i).bind (3, order[i]).run();
}

juce::Result Library::addToList (ListId list, const std::vector<SoundId>& sounds)
{
    bool found = true;
    auto result = write ([&] (SimilarityIndex::Changes&) {
        found = listExists (db, list);
        if (! found)
            return;
        // Existing order is kept and new ids are appended in the order given; ids with no sound,
        // ids already present and repeats are skipped. Example: list [5, 7], adding [7, 9, 9, 42]
        // with no sound 42 gives [5, 7, 9].
        auto order = listOrder (list);
        std::set<SoundId> present (order.begin(), order.end());
        auto exists = db.prepare ("SELECT 1 FROM sounds WHERE id = ?1");
        for (auto id : sounds)
        {
            exists.bind (1, id);
            if (exists.step() && present.insert (id).second)
                order.push_back (id);
            exists.reset();
        }
        writeListOrder (list, order);
    });
    // A missing list is reported only when the write itself went through.
    return result.wasOk() && ! found ? noSuchList() : result;
}

juce::Result Library::removeFromList (ListId list, const std::vector<SoundId>& sounds)
{
    return write ([&] (SimilarityIndex::Changes&) {
        auto remove = db.prepare ("DELETE FROM list_entries WHERE list_id = ?1 AND sound_id = ?2");
        // Ids not in the list, or a list that is gone, change nothing and do not make the write
        // fail.
        for (auto id : sounds)
            remove.bind (1, list).bind (2, id).run();
    });
}

juce::Result Library::moveInList (ListId list, const std::vector<SoundId>& sounds, int position)
{
    return write ([&] (SimilarityIndex::Changes&) {
        const auto order = listOrder (list);
        const std::set<SoundId> moving (sounds.begin(), sounds.end());
        std::vector<SoundId> staying, moved;
        for (auto id : order)
            (moving.count (id) != 0 ? moved : staying).push_back (id);
        // position counts among the entries that stay and is clamped to their range. Example: [1,
        // 2, 3, 4, 5], moving {4, 2} to 1: staying [1, 3, 5], moved [2, 4] in list order, giving
        // [1, 2, 4, 3, 5].
        const auto at = (size_t) juce::jlimit (0, (int) staying.size(), position);
        staying.insert (staying.begin() + (std::ptrdiff_t) at, moved.begin(), moved.end());
        writeListOrder (list, staying);
    });
}

//==============================================================================
BankFromSounds Library::bankFrom (const std::vector<SoundId>& sounds)
{
    BankFromSounds bank;
    for (auto id : sounds)
    {
        // Checked before the lookup, so once the bank is full every remaining id counts as left
        // out; earlier ids with no patch are skipped uncounted.
        if (bank.sounds == patchesPerBank)
        {
            ++bank.leftOut;
            continue;
        }
        if (auto p = patch (id))
        {
            bank.patches.push_back (*p);
            ++bank.sounds;
        }
    }
    // The default patch fills the empty slots, so patches always holds patchesPerBank entries
    // while sounds counts the real ones.
    bank.patches.resize ((size_t) patchesPerBank, makeDefaultPatch());
    return bank;
}

ExportResult Library::exportBankFile (const std::vector<SoundId>& sounds, const juce::File& file, Byte deviceNumber)
{
    ExportResult exported;
    const auto bank = bankFrom (sounds);
    const auto bytes = patchfile::bankFile (deviceNumber, bank.patches.data());
    exported.outcome = writeFileSafely (file, bytes.data(), bytes.size());
    exported.leftOut = bank.leftOut;
    // leftOut is reported even when saving failed; the count written and the library record follow
    // only a save.
    if (exported.outcome != SaveOutcome::saved)
        return exported;

    exported.soundsWritten = bank.sounds;
    if (bank.leftOut > 0)
        exported.message = countOf (bank.leftOut, "sound was", "sounds were")
                           + " left out: a bank file holds " + juce::String (patchesPerBank) + " patches.";

    const auto now = juce::Time::currentTimeMillis();
    std::vector<PatchSighting> sightings;
    // Only the real sounds are recorded, each with its slot in the bank; the default fill is not.
    for (int slot = 0; slot < bank.sounds; ++slot)
        sightings.push_back (PatchSighting::of (bank.patches[(size_t) slot].parameters(),
                                                { SourceKind::exportFile, -1, slot, file.getFullPathName() }, now));
    // A failure to record leaves the saved file in place and is appended to the message; trim
    // drops the leading line break when nothing was left out.
    if (auto recorded = add (sightings).result; recorded.failed())
        exported.message = (exported.message + "\nThe file was saved, but the library could not note it: "
                            + recorded.getErrorMessage())
                               .trim();
    return exported;
}
} // namespace lumo::library
