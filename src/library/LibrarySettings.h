#pragma once

namespace lumo::library
{
/** The library's settings that the program keeps for the user. The program owns one and hands
    it to whoever needs it; the message thread reads and changes it. */
class LibrarySettings
{
public:
    virtual ~LibrarySettings() = default;

    /** Whether every patch that reaches the program (replies, files, commits, saves, backups)
        goes into the library without the user asking. On unless the user turned it off. */
    virtual bool isRecordingEveryPatch() const = 0;
    virtual void setRecordingEveryPatch (bool shouldRecord) = 0;
};

/** Settings that last as long as the program runs, with the defaults. */
class InMemoryLibrarySettings final : public LibrarySettings
{
public:
    bool isRecordingEveryPatch() const override { return recordingEveryPatch; }
    void setRecordingEveryPatch (bool shouldRecord) override { recordingEveryPatch = shouldRecord; }

private:
    bool recordingEveryPatch = true;
};
} // namespace lumo::library
