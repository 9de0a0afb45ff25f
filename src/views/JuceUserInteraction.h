#pragma once

#include "views/UserInteraction.h"

namespace lumo
{
/** The running program's answers: JUCE's alert boxes and file choosers, and the real keyboard. */
class JuceUserInteraction final : public UserInteraction
{
public:
    void askOkCancel (const Question& question, std::function<void()> onOk) override;
    std::optional<juce::File> chooseFileToOpen (const juce::String& title) override;
    std::optional<juce::File> chooseFileToSave (const juce::String& title) override;
    CommitDialogResult runCommitDialog (const CommitDialogRequest& request) override;
    std::optional<juce::File> chooseFolder (const juce::String& title) override;
    std::optional<std::vector<int>> chooseBanks (const BankChoice& choice) override;
    std::unique_ptr<ProgressDisplay> showProgress (const juce::String& title, std::function<void()> onCancel) override;
    bool isCtrlDown() const override;
};
} // namespace lumo
