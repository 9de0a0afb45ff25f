#include "library/LibraryTypes.h"

#include "catalogue/NameTables.h"
#include "catalogue/VoiceMode.h"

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
    }
    return {};
}

PatchSighting PatchSighting::of (const Byte* patch224, PatchSource source, TimeMs time)
{
    PatchSighting sighting;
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
