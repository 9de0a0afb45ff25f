/*
 * Turns the library's values into words for display: a source kind into a fixed label, a source
 * into that label followed by its path, bank and slot, and a row's numeric category, voice mode
 * and wavetables into names from the catalogue's tables. It also copies raw patch bytes into a
 * sighting.
 */
#include "library/LibraryTypes.h"

#include "catalogue/NameTables.h"
#include "catalogue/VoiceMode.h"
#include "common/BankLetter.h"

#include <algorithm>

namespace lumo::library
{
juce::String sourceKindText (SourceKind kind)
{
    switch (kind)
    {
        case SourceKind::bankFetch: return "Bank fetch";
        case SourceKind::backup: return "Backup";
        case SourceKind::file: return "File";
        case SourceKind::commit: return "Commit";
        case SourceKind::exportFile: return "Export";
        case SourceKind::addToLibrary: return "Add to Library";
        case SourceKind::editBuffer: return "Lumo edit buffer";
    }
    // A value outside the listed enumerators reaches here and gets empty text.
    return {};
}

juce::String sourceText (const PatchSource& source)
{
    juce::StringArray parts;
    if (source.path.isNotEmpty())
        parts.add (source.path);
    // Only banks 0 to 25 get a letter. With no path, bank or slot, the kind's label comes back
    // alone, without a colon.
    if (source.bank >= 0 && source.bank < 26)
        parts.add ("Bank " + bankLetter (source.bank));
    if (source.slot >= 0)
        parts.add ("slot " + juce::String (source.slot));
    const auto where = parts.joinIntoString (", ");
    return where.isEmpty() ? sourceKindText (source.kind) : sourceKindText (source.kind) + ": " + where;
}

PatchSighting PatchSighting::of (const Byte* patch224, PatchSource source, TimeMs time)
{
    PatchSighting sighting;
    // Copies exactly PatchRecord::numParameters bytes, so the caller must supply at least that
    // many.
    std::copy (patch224, patch224 + PatchRecord::numParameters, sighting.patch.begin());
    sighting.source = std::move (source);
    sighting.time = time;
    return sighting;
}

juce::String SoundRow::categoryName() const { return CategoryNames()[category]; }

juce::String SoundRow::voiceModeName() const
{
    return voiceMode >= 0 && voiceMode < numVoiceModes ? juce::String (voiceModes()[(size_t) voiceMode].text) : juce::String();
}

juce::String SoundRow::wavetable1Name() const { return WavetableNames()[wavetable1]; }

juce::String SoundRow::wavetable2Name() const { return WavetableNames()[wavetable2]; }
} // namespace lumo::library
