#pragma once

#include "library/AsyncLibrary.h"
#include "library/LibrarySettings.h"
#include "store/PatchSightings.h"

namespace lumo::library
{
/** What the stores and transfers see, into the library: every patch while the settings say so,
    and the user's own "Add to Library" always. Copies and queues (AsyncLibrary::record), so
    that an exchange never waits for the library. Message thread. */
class LibraryRecorder final : public PatchSightings
{
public:
    LibraryRecorder (AsyncLibrary& libraryToUse, const LibrarySettings& settingsToUse) : library (libraryToUse), settings (settingsToUse) {}

    void patchSeen (const Byte* patch224, const PatchSource& source) override
    {
        if (source.kind == SourceKind::addToLibrary || settings.isRecordingEveryPatch())
            library.record (patch224, source);
    }

private:
    AsyncLibrary& library;
    const LibrarySettings& settings;
};
} // namespace lumo::library
