/*
 * Carries out Explore operations on the patch being edited and on editor banks, each as one named
 * history step. perform clamps and checks a request, takes a fresh seed and remembers both for
 * again, then either places variations into a bank or computes one patch and passes it to
 * changeEditBuffer, which wraps the change in a step, brings the edit buffer to it and records its
 * lineage. A morph drag is beginMorph, any number of moveMorph calls and endMorph, all inside one
 * history step opened in beginMorph and closed in endMorph; sends paces what reaches Lumo and
 * pollSends flushes a held patch. Lineage is kept for the edit buffer and for a bounded list of
 * made sounds, which lineageFor searches.
 */
#include "views/ExploreEdits.h"

#include "common/BankLetter.h"
#include "history/EditBufferChange.h"
#include "explore/ExploreRandom.h"
#include "history/PatchBankChange.h"
#include "library/SoundIdentity.h"

namespace lumo
{
namespace
{
    explore::Patch patchOf (const PatchRecord& record)
    {
        explore::Patch patch {};
        // Only the first numParameters bytes of the record become the patch.
        std::copy (record.bytes.begin(), record.bytes.begin() + PatchRecord::numParameters, patch.begin());
        return patch;
    }

    juce::String percent (int amount) { return juce::String (amount) + " %"; }

    juce::String namesOf (const std::vector<ExploreSound>& sounds)
    {
        juce::StringArray names;
        for (const auto& s : sounds)
            names.add (s.name);
        // One name is returned alone and none gives an empty string; three names A, B, C become
        // "A, B and C".
        if (names.size() <= 1)
            return names.joinIntoString ({});
        return names.joinIntoString (", ", 0, names.size() - 1) + " and " + names[names.size() - 1];
    }

    const char* operationWord (ExploreOperation operation)
    {
        switch (operation)
        {
            case ExploreOperation::randomise: return "randomise";
            case ExploreOperation::nudgeToward: return "nudge toward";
            case ExploreOperation::nudgeAway: return "nudge away";
            case ExploreOperation::merge: return "merge";
            case ExploreOperation::variations: return "variation";
        }
        // Reached only for a value outside the listed operations.
        return "";
    }
} // namespace

ExploreSound ExploreSound::of (const PatchRecord& record) { return { patchOf (record), record.name().trimEnd() }; }

ExploreEdits::ExploreEdits (PatchEdits& e, SeedSource s, Clock c)
    : edits (e), store (e.getStore()), seeds (std::move (s)), clock (std::move (c)), lineageOriginal (store.getOriginalPatch())
{
    if (! seeds)
        seeds = [] { return (std::uint64_t) juce::Random::getSystemRandom().nextInt64(); };
    if (! clock)
        clock = [] { return juce::Time::getMillisecondCounterHiRes(); };
    // The pacing starts from the edit buffer's present bytes, so later sends are weighed against
    // them.
    sends.reset (patchOf (store.getEditBuffer()));
}

ExploreSound ExploreEdits::editBuffer() const { return ExploreSound::of (store.getEditBuffer()); }

std::uint64_t ExploreEdits::freshSeed() { return seeds(); }

juce::String ExploreEdits::describe (const ExploreRequest& r)
{
    switch (r.operation)
    {
        case ExploreOperation::randomise: return "Randomise " + percent (r.amountPercent);
        case ExploreOperation::nudgeToward: return "Nudge toward " + namesOf (r.others) + " " + percent (r.amountPercent);
        case ExploreOperation::nudgeAway: return "Nudge away from " + namesOf (r.others) + " " + percent (r.amountPercent);
        case ExploreOperation::merge: return "Merge with " + namesOf (r.others) + " " + percent (r.amountPercent);
        case ExploreOperation::variations:
        {
            // The last slot is cut at the bank's end; firstSlot 10 and count 16 name slots 10 to
            // 25 unless the bank ends sooner.
            const int last = juce::jmin (SoundStore::numSlots - 1, r.firstSlot + r.count - 1);
            return "Variations " + percent (r.amountPercent) + " into " + PatchEdits::slotName (r.bank, r.firstSlot)
                   + juce::String::fromUTF8 ("\u2013") + PatchEdits::slotName (r.bank, last);
        }
    }
    return {};
}

library::SoundLineage ExploreEdits::lineageOf (const juce::String& operation, int amountPercent, std::uint64_t seed,
                                               const std::vector<ExploreSound>& parents)
{
    library::SoundLineage l;
    l.operation = operation;
    l.amountPercent = amountPercent;
    l.seed = seed;
    for (const auto& parent : parents)
    {
        l.parentFingerprints.push_back (library::fingerprintOf (parent.patch.data()));
        l.parentNames.add (parent.name);
    }
    return l;
}

// Operations ------------------------------------------------------------------------------------------

bool ExploreEdits::perform (const ExploreRequest& requested)
{
    auto request = requested;
    // Randomise and variations have a minimum amount; the nudges and merge may go down to 0; all
    // are capped at maximumAmount.
    request.amountPercent = juce::jlimit (request.operation == ExploreOperation::randomise || request.operation == ExploreOperation::variations
                                              ? explore::minimumAmount
                                              : 0,
                                          explore::maximumAmount, request.amountPercent);
    // Sounds beyond maximumNudgeTargets are dropped.
    if (request.others.size() > (size_t) explore::maximumNudgeTargets)
        request.others.resize ((size_t) explore::maximumNudgeTargets);

    const auto needsOthers = request.operation == ExploreOperation::nudgeToward || request.operation == ExploreOperation::nudgeAway
                             || request.operation == ExploreOperation::merge;
    // The checks come before freshSeed, so a refused request takes no seed and leaves lastRequest
    // and lastSeed as they were.
    if (needsOthers && request.others.empty())
        return false;
    if (request.operation == ExploreOperation::variations
        && (! SoundStore::isValidBank (request.bank) || ! SoundStore::isValidSlot (request.firstSlot) || request.count < 1))
        return false;

    const auto seed = freshSeed();
    // The clamped request is stored, so again repeats the clamped settings.
    lastRequest = request;
    lastSeed = seed;

    if (request.operation == ExploreOperation::variations)
        return performVariations (request, seed);

    const auto source = editBuffer();
    explore::Patch result {};
    std::vector<ExploreSound> parents { source };
    switch (request.operation)
    {
        case ExploreOperation::randomise: result = explore::randomise (source.patch, request.amountPercent, locks, seed); break;
        case ExploreOperation::nudgeToward:
        case ExploreOperation::nudgeAway:
        {
            std::vector<explore::Patch> targets;
            for (const auto& other : request.others)
                targets.push_back (other.patch);
            result = explore::nudge (source.patch, targets,
                                     request.operation == ExploreOperation::nudgeToward ? explore::NudgeDirection::toward : explore::NudgeDirection::away,
                                     request.amountPercent, locks, seed);
            break;
        }
        case ExploreOperation::merge:
            // Merge uses only the first other sound; cutting the list to it keeps the recorded
            // parents to that one.
            request.others.resize (1);
            result = explore::merge (source.patch, request.others.front().patch, request.amountPercent, locks, seed);
            break;
        // Not reached, since variations returned above; it keeps the switch covering every
        // operation.
        case ExploreOperation::variations: break;
    }
    // The parents are the source first, then the other sounds in request order.
    parents.insert (parents.end(), request.others.begin(), request.others.end());
    changeEditBuffer (describe (request), result, lineageOf (operationWord (request.operation), request.amountPercent, seed, parents));
    return true;
}

bool ExploreEdits::again()
{
    if (! lastRequest.has_value())
        return false;
    // Copied, so perform works from its own value while it replaces lastRequest.
    const auto request = *lastRequest;
    return perform (request);
}

bool ExploreEdits::performVariations (const ExploreRequest& request, std::uint64_t seed)
{
    const auto source = editBuffer();
    // Cut so the variations never run past the bank's last slot.
    const int count = juce::jmin (request.count, SoundStore::numSlots - request.firstSlot);
    const auto made = explore::variations (source.patch, count, request.amountPercent, locks, seed);

    std::vector<PatchRecord> records;
    records.reserve (made.size());
    for (size_t n = 0; n < made.size(); ++n)
    {
        records.push_back (PatchRecord::fromParameters (made[n].data()));
        // Each variation is the source randomised with a seed of its own: that seed is the one
        // that reproduces it.
        rememberMade (made[n], lineageOf ("variation", request.amountPercent,
                                          explore::ExploreRandom::derivedSeed (seed, (std::uint64_t) (n + 1)), { source }));
    }

    auto& history = edits.getHistory();
    // The scoped step gathers the bank change below into one history step named after the request.
    EditHistory::ScopedStep step (history, { EditHistory::noKey, describe (request) });
    // The banks are captured before placePatches so the recorded change can be worked out from the
    // difference.
    const auto before = editorBanksOf (store);
    store.placePatches (request.bank, request.firstSlot, records);
    history.record (PatchBankChange::since (store, before));
    return true;
}

void ExploreEdits::changeEditBuffer (const juce::String& stepName, const explore::Patch& result, library::SoundLineage made)
{
    auto& history = edits.getHistory();
    EditHistory::ScopedStep step (history, { EditHistory::noKey, stepName });
    // The state before the change serves both the history record and, as its patch, the lineage's
    // parent.
    const auto before = edits.getCompare().stopKeepingOriginal();
    bringEditBufferTo (result);
    history.record (EditBufferChange::since (store, before));
    rememberMade (result, made);
    // The parent is the pre-operation patch, so editBufferLineage reports nothing once the buffer
    // is back at it.
    setEditBufferLineage (std::move (made), patchOf (before.patch));
}

void ExploreEdits::bringEditBufferTo (const explore::Patch& patch)
{
    const auto now = patchOf (store.getEditBuffer());
    const auto plan = explore::planEditBufferSend (now, patch);
    // Whole: every parameter is set in the store and one whole send follows; otherwise only the
    // planned indices are restored.
    if (plan.whole)
    {
        for (int index = 0; index < PatchRecord::numParameters; ++index)
            store.setParameter (index, patch[(size_t) index], true);
        store.sendWholeEditBuffer();
    }
    else
    {
        std::vector<std::pair<int, Byte>> values;
        for (const auto index : plan.indices)
            values.emplace_back (index, patch[(size_t) index]);
        restoreEditBufferBytes (store, std::move (values));
    }
    // Pacing restarts from the patch just brought in.
    sends.reset (patch);
    store.refreshViews();
}

void ExploreEdits::takeIntoEditBuffer (const explore::Patch& patch, const juce::String& stepName, library::SoundLineage made)
{
    changeEditBuffer (stepName, patch, std::move (made));
}

// Morph -----------------------------------------------------------------------------------------------

void ExploreEdits::setMorphCorners (const std::array<ExploreSound, explore::numMorphCorners>& corners) { morphCorners = corners; }

bool ExploreEdits::beginMorph()
{
    // Already morphing with corners returns true without opening a second step; no corners returns
    // false.
    if (! morphCorners.has_value() || isMorphing())
        return morphCorners.has_value();
    auto& history = edits.getHistory();
    // Opened here and closed only in endMorph, so every beginMorph that returns true needs a
    // matching endMorph.
    history.beginStep ({ EditHistory::noKey, "Morph" });
    morphBefore = edits.getCompare().stopKeepingOriginal();
    morphReference = patchOf (store.getEditBuffer());
    sends.reset (morphReference);
    return true;
}

void ExploreEdits::moveMorph (explore::MorphPoint point)
{
    if (! isMorphing())
        return;
    morphPoint = point;
    std::array<explore::Patch, explore::numMorphCorners> corners;
    for (size_t c = 0; c < corners.size(); ++c)
        corners[c] = (*morphCorners)[c].patch;
    const auto patch = explore::morph (morphReference, corners, point, locks);
    // Only parameters that differ are set; views are not refreshed on each move.
    for (int index = 0; index < PatchRecord::numParameters; ++index)
        if (store.getEditBuffer().bytes[(size_t) index] != patch[(size_t) index])
            store.setParameter (index, patch[(size_t) index], true);

    // want weighs the patch against the time: it returns what may go now and holds the rest.
    const auto send = sends.want (patch, clock());
    if (send.whole)
        store.sendWholeEditBuffer();
    else if (! send.empty())
        store.sendEditBufferBytes (send.indices);
}

bool ExploreEdits::pollSends()
{
    if (! sends.isHolding())
        return false;
    const auto now = clock();
    // Still holding while the link is busy.
    if (now < sends.linkFreeAtMs())
        return true;
    // What the patch being edited holds now is the newest there is.
    const auto send = sends.want (patchOf (store.getEditBuffer()), now);
    if (send.whole)
        store.sendWholeEditBuffer();
    else if (! send.empty())
        store.sendEditBufferBytes (send.indices);
    // True when something is still held after this send.
    return sends.isHolding();
}

void ExploreEdits::endMorph()
{
    if (! isMorphing())
        return;
    const auto before = std::move (*morphBefore);
    // Cleared before recording, so isMorphing is false from here on.
    morphBefore.reset();
    auto& history = edits.getHistory();
    history.record (EditBufferChange::since (store, before));
    history.endStep();
    store.refreshViews();

    // The first corner's weight is the share the point gives it: the amount of a morph.
    const auto weight = (1.0 - morphPoint.x) * (1.0 - morphPoint.y);
    std::vector<ExploreSound> parents (morphCorners->begin(), morphCorners->end());
    auto made = lineageOf ("morph", juce::roundToInt (100.0 * juce::jlimit (0.0, 1.0, weight)), 0, parents);
    const auto result = patchOf (store.getEditBuffer());
    // A drag that ends on its starting patch leaves the lineage as it was.
    if (result != morphReference)
    {
        rememberMade (result, made);
        setEditBufferLineage (std::move (made), morphReference);
    }
}

// Lineage ---------------------------------------------------------------------------------------------

void ExploreEdits::setEditBufferLineage (library::SoundLineage made, const explore::Patch& parent)
{
    lineage = std::move (made);
    // The original is captured so that choosing another patch, which changes it, ends this
    // lineage.
    lineageOriginal = store.getOriginalPatch();
    lineageParent = parent;
}

library::SoundLineage ExploreEdits::editBufferLineage() const
{
    // Empty when there is no lineage, the original has changed, or the buffer is back at the
    // parent.
    if (lineage.empty() || ! store.getOriginalPatch().samePatchAs (lineageOriginal) || patchOf (store.getEditBuffer()) == lineageParent)
        return {};
    return lineage;
}

void ExploreEdits::rememberMade (const explore::Patch& patch, library::SoundLineage l)
{
    madeSounds.emplace_back (patch, std::move (l));
    // Only the newest 512 made sounds are kept; the oldest go first.
    while (madeSounds.size() > maximumMadeKept)
        madeSounds.pop_front();
}

library::SoundLineage ExploreEdits::lineageFor (const Byte* patch224) const
{
    // Searched newest first, so the latest lineage wins for identical bytes.
    for (auto it = madeSounds.rbegin(); it != madeSounds.rend(); ++it)
        if (std::equal (it->first.begin(), it->first.end(), patch224))
            return it->second;
    const auto& buffer = store.getEditBuffer().bytes;
    // Only the first numParameters bytes of the edit buffer are compared.
    if (std::equal (buffer.begin(), buffer.begin() + PatchRecord::numParameters, patch224))
        return editBufferLineage();
    return {};
}
} // namespace lumo
