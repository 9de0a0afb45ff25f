#pragma once

#include "settings/ChooserFolders.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <optional>

namespace lumo
{
/** The note "Play" sounds: its number, velocity and length. */
struct PlayedNote
{
    static constexpr int shortestMs = 20;
    static constexpr int longestMs = 10000;

    int number = 60; // middle C
    int velocity = 100;
    int lengthMs = 1000;

    bool operator== (const PlayedNote& other) const noexcept
    {
        return number == other.number && velocity == other.velocity && lengthMs == other.lengthMs;
    }
};

/** What the program remembers of its user's setup between starts: the MIDI ports (by name),
    the device number, the part and "Parameter Sync", the window's bounds, the page and
    synthesis tab last shown, the target bank, the folder of each chooser, the note that
    "Play" sounds, and whether every patch is recorded in the library.

    Kept in a JUCE PropertiesFile, `settings.xml` in the folder given (the program's is
    `$XDG_CONFIG_HOME/lumo-manager`). Every change is written a short while after it is made
    (a run of changes, such as a window being dragged, makes one write), and on destruction.
    Each write goes to a temporary file that is synced and then renamed over the old one, so
    the file on disk is always either the old one or the new one whole.

    Values are checked as they are read: one that is missing, malformed or out of range counts
    as its default, and keys this version does not know are kept and written back as they
    were. A file that cannot be read or parsed, or that a newer version wrote, is moved aside
    (renamed, never overwritten) and the program starts with defaults; `getStartNotice` then
    says what happened. Message thread only. */
class Settings final : public ChooserFolders
{
public:
    /** The layout of the file this version writes; a file from a later one is not read. */
    static constexpr int formatVersion = 1;
    static constexpr const char* fileName = "settings.xml";
    /** Far above anything this program writes: a larger file is no settings file of ours. */
    static constexpr std::int64_t largestFile = 1024 * 1024;
    static constexpr int defaultDeviceNumber = 17;
    static constexpr int numDeviceNumbers = 32;
    static constexpr int numParts = 8;
    static constexpr int numBanks = 26;

    enum class Port
    {
        input,
        output,
        thruInput
    };

    /** `$XDG_CONFIG_HOME/lumo-manager`, or `~/.config/lumo-manager` when that is not set (or
        not an absolute path, as the XDG rules ask); on Windows %APPDATA%\Lumo Manager. */
    static juce::File defaultFolder();

    /** Reads `folder/settings.xml` (the folder is made on the first write). */
    explicit Settings (const juce::File& folder, int millisecondsBeforeSaving = 500);

    /** Settings that live in memory only: nothing is read or written. */
    Settings();

    /** Writes what has not been written yet. */
    ~Settings() override;

    juce::File getFile() const { return file; }

    /** What became of a settings file that could not be used, for the user; empty when the
        file was read (or there was none). */
    const juce::String& getStartNotice() const noexcept { return startNotice; }

    /** Whether changes reach the disk (false for memory-only settings, and when a damaged file
        could not be moved out of the way). */
    bool isSaving() const;

    /** Writes now whatever has changed; false when the write failed. */
    bool saveNow();

    // MIDI --------------------------------------------------------------------------------------
    /** The port's name as the system lists it; empty for none. */
    juce::String getPortName (Port port) const;
    void setPortName (Port port, const juce::String& name);

    /** 0..31. */
    int getDeviceNumber() const;
    void setDeviceNumber (int number);

    /** 0..7. */
    int getPart() const;
    void setPart (int part);

    bool isParameterSyncOn() const;
    void setParameterSync (bool on);

    // Window and pages ----------------------------------------------------------------------------
    /** The window's last bounds, as the window reported them; none when never stored. */
    std::optional<juce::Rectangle<int>> getWindowBounds() const;
    void setWindowBounds (juce::Rectangle<int> bounds);

    /** The page last shown, by its tab's name; empty when none is stored. */
    juce::String getPage() const;
    void setPage (const juce::String& tabName);

    /** The synthesis editor tab last shown, by its name. */
    juce::String getSynthesisTab() const;
    void setSynthesisTab (const juce::String& tabName);

    /** The synthesizer bank chosen as target of Get and Put, 0 (A) .. 25 (Z). */
    int getTargetBank() const;
    void setTargetBank (int bank);

    // Play ------------------------------------------------------------------------------------------
    PlayedNote getPlayedNote() const;
    void setPlayedNote (const PlayedNote& note);

    // Library -----------------------------------------------------------------------------------------
    /** Whether every patch that reaches the program goes into the library; on by default. */
    bool isRecordingEveryPatch() const;
    void setRecordingEveryPatch (bool on);

    // Explore -----------------------------------------------------------------------------------------
    /** The parameters locked for the Explore operations, as LockSet::toText writes them (one
        name a line); nothing until the user first changes a lock, so that the program's default
        locks apply. */
    std::optional<juce::String> getExploreLocks() const;
    void setExploreLocks (const juce::String& lockedNames);

    // ChooserFolders ---------------------------------------------------------------------------------
    juce::File lastFolder (const juce::String& chooser) const override;
    void rememberFolder (const juce::String& chooser, const juce::File& folder) override;

private:
    void open (int millisecondsBeforeSaving);
    void startAfresh (int millisecondsBeforeSaving, const juce::String& problem, const juce::String& asideSuffix);
    std::unique_ptr<juce::PropertiesFile> makeProperties (int millisecondsBeforeSaving, bool saving) const;

    int intIn (const char* key, int lowest, int highest, int fallback) const;
    void setValue (const juce::String& key, const juce::var& value);

    juce::File file;
    std::unique_ptr<juce::PropertiesFile> properties;
    juce::String startNotice;

    JUCE_DECLARE_NON_COPYABLE (Settings)
};
} // namespace lumo
