#include "views/JuceUserInteraction.h"

#include "views/BankChoiceDialog.h"
#include "views/CommitDialog.h"
#include "views/TransferProgressWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace lumo
{
namespace
{
    constexpr const char* filePattern = "*.syx";
} // namespace

void JuceUserInteraction::askOkCancel (const Question& question, std::function<void()> onOk)
{
    auto options = juce::MessageBoxOptions()
                       .withIconType (juce::MessageBoxIconType::QuestionIcon)
                       .withTitle (question.title)
                       .withMessage (question.message)
                       .withButton (question.okText.isNotEmpty() ? question.okText : TRANS ("OK"))
                       .withButton (question.cancelText.isNotEmpty() ? question.cancelText : TRANS ("Cancel"));

    juce::AlertWindow::showAsync (options, [onOk = std::move (onOk)] (int result) {
        if (result == 1 && onOk)
            onOk();
    });
}

std::optional<juce::File> JuceUserInteraction::chooseFileToOpen (const juce::String& title)
{
    juce::FileChooser chooser (title, juce::File::getCurrentWorkingDirectory(), filePattern);
    if (! chooser.browseForFileToOpen())
        return std::nullopt;
    return chooser.getResult();
}

std::optional<juce::File> JuceUserInteraction::chooseFileToSave (const juce::String& title)
{
    juce::FileChooser chooser (title, juce::File::getCurrentWorkingDirectory(), filePattern);
    if (! chooser.browseForFileToSave (true))
        return std::nullopt;
    return chooser.getResult();
}

CommitDialogResult JuceUserInteraction::runCommitDialog (const CommitDialogRequest& request)
{
    CommitDialog dialog (request);
    return dialog.run();
}

std::optional<juce::File> JuceUserInteraction::chooseFolder (const juce::String& title)
{
    juce::FileChooser chooser (title, juce::File::getCurrentWorkingDirectory());
    if (! chooser.browseForDirectory())
        return std::nullopt;
    return chooser.getResult();
}

std::optional<std::vector<int>> JuceUserInteraction::chooseBanks (const BankChoice& choice)
{
    BankChoiceDialog dialog (choice);
    return dialog.run();
}

std::unique_ptr<ProgressDisplay> JuceUserInteraction::showProgress (const juce::String& title, std::function<void()> onCancel)
{
    return std::make_unique<TransferProgressWindow> (title, std::move (onCancel));
}

bool JuceUserInteraction::isCtrlDown() const
{
    return juce::ModifierKeys::getCurrentModifiersRealtime().isCtrlDown();
}
} // namespace lumo
