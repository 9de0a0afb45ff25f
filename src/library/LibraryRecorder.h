#pragma once

#include "library/AsyncLibrary.h"
#include "library/LibrarySettings.h"
#include "store/PatchSightings.h"

#include <functional>

namespace lumo::library
{
/** What the stores and transfers see, into the library: every patch while the settings say so,
    and the user's own "Add to Library" always. Copies and queues (AsyncLibrary::record), so
    that an exchange never waits for the library. Message thread. */
class LibraryRecorder final : public PatchSightings
{
public:
    LibraryRecorder (AsyncLibrary& libraryToUse, const LibrarySettings& settingsToUse) : library (libraryToUse), settings (settingsToUse) {}

    /** Where the lineage of a patch made by the Explore operations is found (empty: none). */
    using LineageLookup = std::function<SoundLineage (const Byte* patch224)>;
    void setLineageLookup (LineageLookup lookup) { lineageOf = std::move (lookup); }

    void patchSeen (const Byte* patch224, const PatchSource& source) override
    {
        if (source.kind == SourceKind::addToLibrary || settings.isRecordingEveryPatch())
            library.record (patch224, source, lineageOf ? lineageOf (patch224) : SoundLineage());
    }

private:
    AsyncLibrary& library;
    const LibrarySettings& settings;
    LineageLookup lineageOf;
};
} // namespace lumo::library
