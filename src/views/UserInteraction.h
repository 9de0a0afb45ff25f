#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace lumo
{
/** An OK/Cancel question before an operation the user may want to think twice about. Empty
    button texts mean the framework's own ("OK", "Cancel"). */
struct Question
{
    juce::String title;
    juce::String message;
    juce::String okText;
    juce::String cancelText;
};

/** What the commit dialog shows: which slot the edit buffer goes to, and whether it can also be
    written to the synthesizer (only while a RAM bank is the target). */
struct CommitDialogRequest
{
    int slot = 0;
    juce::juce_wchar editorBankLetter = 'A';
    /** The synthesizer bank selected as target, 0 = A; -1 when none is selected. */
    int targetBank = -1;

    bool canWriteToSynth() const noexcept;
    juce::String title() const;
    juce::String message() const;
    /** The caption beside the "also write" switch, or the note why there is none. */
    juce::String writeOptionText() const;
};

struct CommitDialogResult
{
    bool confirmed = false;
    bool alsoWriteToSynth = false;
};

/** A transfer's progress on screen, for as long as this object exists. */
class ProgressDisplay
{
public:
    virtual ~ProgressDisplay() = default;

    /** fraction 0..1; `stage` says what is being done ("Bank C: 57 of 128 patches"),
        `timeLeft` how long it may still take (empty when there is no estimate). */
    virtual void show (double fraction, const juce::String& stage, const juce::String& timeLeft) = 0;
};

/** What the restore asks: which RAM banks of a backup folder to write back. */
struct BankChoice
{
    juce::File folder;
    /** RAM banks (0 = A) whose files are complete and intact, ascending. */
    std::vector<int> available;
    /** Why other RAM banks are not offered, one line each (e.g. a damaged file). */
    juce::StringArray notOffered;
};

/** The program's file and folder choosers, each named by the key under which the folder it was
    last used in is remembered (it opens there the next time). */
namespace chooser
{
    constexpr const char* patchFileToOpen = "patchFileToOpen";
    constexpr const char* bankFileToSave = "bankFileToSave";
    constexpr const char* patchFileToSave = "patchFileToSave";
    constexpr const char* multiFileToOpen = "multiFileToOpen";
    constexpr const char* multiFileToSave = "multiFileToSave";
    constexpr const char* backupFolder = "backupFolder";
    constexpr const char* restoreFolder = "restoreFolder";
    constexpr const char* firmwareFile = "firmwareFile";
    constexpr const char* libraryExport = "libraryExport";
    constexpr const char* libraryImport = "libraryImport";
} // namespace chooser

/** Everything a view asks of the user beyond its own controls: questions, file choosers, the
    commit dialog, and the state of the modifier keys. The running program answers with the
    framework's boxes and choosers; tests script the answers, so that every view can be driven
    headless. */
class UserInteraction
{
public:
    virtual ~UserInteraction() = default;

    /** Asks without waiting; `onOk` runs later, only if the user chose OK. A view passes a
        callback that checks that the view still exists. */
    virtual void askOkCancel (const Question& question, std::function<void()> onOk) = 0;

    /** A modal chooser for one existing "*.syx" file; nothing when the user cancels. `chooser`
        names it (see `chooser`): it opens in the folder it was last used in. */
    virtual std::optional<juce::File> chooseFileToOpen (const juce::String& title, const juce::String& chooser) = 0;

    /** A modal chooser for a "*.syx" file to write, warning before an existing file is replaced;
        nothing when the user cancels. */
    virtual std::optional<juce::File> chooseFileToSave (const juce::String& title, const juce::String& chooser) = 0;

    /** Runs the commit dialog modally. */
    virtual CommitDialogResult runCommitDialog (const CommitDialogRequest& request) = 0;

    /** A modal chooser for an existing folder; nothing when the user cancels. */
    virtual std::optional<juce::File> chooseFolder (const juce::String& title, const juce::String& chooser) = 0;

    /** Runs the choice of banks to restore modally; nothing (or no bank) when cancelled. */
    virtual std::optional<std::vector<int>> chooseBanks (const BankChoice& choice) = 0;

    /** Shows a progress window with a Cancel button until the returned display is destroyed;
        `onCancel` runs when the user cancels. The message loop keeps running meanwhile, but
        the rest of the program takes no input. */
    virtual std::unique_ptr<ProgressDisplay> showProgress (const juce::String& title, std::function<void()> onCancel) = 0;

    /** Whether Ctrl is held now (it turns Delete into delete-and-remove, and a move into a copy). */
    virtual bool isCtrlDown() const = 0;

    /** A pop-up menu of these items at the mouse, modal; the index of the item chosen, or -1
        when the user dismissed it. An item whose text is empty is a separator. */
    virtual int chooseFromMenu (const juce::StringArray& items) = 0;
};
} // namespace lumo
