#pragma once

#include "settings/ChooserFolders.h"
#include "views/UserInteraction.h"

namespace lumo
{
/** The running program's answers: JUCE's alert boxes and file choosers, and the real keyboard.
    Each chooser opens in the folder it was last used in, as `folders` remember it (the working
    folder the first time, or when that folder is gone). */
class JuceUserInteraction final : public UserInteraction
{
public:
    explicit JuceUserInteraction (ChooserFolders* remembered = nullptr) : folders (remembered) {}

    void askOkCancel (const Question& question, std::function<void()> onOk) override;
    std::optional<juce::File> chooseFileToOpen (const juce::String& title, const juce::String& chooser) override;
    std::optional<juce::File> chooseFileToSave (const juce::String& title, const juce::String& chooser) override;
    CommitDialogResult runCommitDialog (const CommitDialogRequest& request) override;
    std::optional<juce::File> chooseFolder (const juce::String& title, const juce::String& chooser) override;
    std::optional<std::vector<int>> chooseBanks (const BankChoice& choice) override;
    std::unique_ptr<ProgressDisplay> showProgress (const juce::String& title, std::function<void()> onCancel) override;
    bool isCtrlDown() const override;
    int chooseFromMenu (const juce::StringArray& items) override;

private:
    juce::File startFolder (const juce::String& chooser) const;
    /** Remembers where the chooser ended, when it chose something. */
    std::optional<juce::File> remember (const juce::String& chooser, bool chose, const juce::File& chosen, bool isFolder);

    ChooserFolders* folders;
};
} // namespace lumo
