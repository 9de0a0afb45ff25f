#pragma once

#include "library/LibrarySettings.h"
#include "settings/Settings.h"

namespace lumo
{
/** The library's settings, kept with the rest of the user's settings so that they come back
    at the next start. */
class RememberedLibrarySettings final : public library::LibrarySettings
{
public:
    explicit RememberedLibrarySettings (Settings& s) noexcept : settings (s) {}

    bool isRecordingEveryPatch() const override { return settings.isRecordingEveryPatch(); }
    void setRecordingEveryPatch (bool shouldRecord) override { settings.setRecordingEveryPatch (shouldRecord); }

private:
    Settings& settings;
};
} // namespace lumo
