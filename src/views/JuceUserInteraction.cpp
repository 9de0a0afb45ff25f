/*
 * Answers the program's questions with JUCE alert boxes, modal file and folder choosers, dialog
 * classes, a progress window, a popup menu and the live keyboard state. The three choosers share
 * startFolder and remember, keyed by a chooser name, so each chooser reopens where its last
 * successful choice was made. Cancelling leaves the remembered folder unchanged.
 */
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

    // Only result 1, from the first button added (OK or its replacement text), runs onOk. onOk is
    // moved into the callback because the box answers after this function has returned.
    juce::AlertWindow::showAsync (options, [onOk = std::move (onOk)] (int result) {
        if (result == 1 && onOk)
            onOk();
    });
}

juce::File JuceUserInteraction::startFolder (const juce::String& chooser) const
{
    const auto last = folders != nullptr ? folders->lastFolder (chooser) : juce::File();
    // Falls back to the working directory when no folder store was given or the store has nothing
    // for this chooser.
    return last != juce::File() ? last : juce::File::getCurrentWorkingDirectory();
}

std::optional<juce::File> JuceUserInteraction::remember (const juce::String& chooser, bool chose, const juce::File& chosen, bool isFolder)
{
    if (! chose)
        return std::nullopt;
    if (folders != nullptr)
        folders->rememberFolder (chooser, isFolder ? chosen : chosen.getParentDirectory());
    return chosen;
}

std::optional<juce::File> JuceUserInteraction::chooseFileToOpen (const juce::String& title, const juce::String& key)
{
    juce::FileChooser chooser (title, startFolder (key), filePattern);
    const bool chose = chooser.browseForFileToOpen();
    return remember (key, chose, chooser.getResult(), false);
}

std::optional<juce::File> JuceUserInteraction::chooseFileToSave (const juce::String& title, const juce::String& key)
{
    juce::FileChooser chooser (title, startFolder (key), filePattern);
    // Passing true makes the chooser warn before overwriting an existing file.
    const bool chose = chooser.browseForFileToSave (true);
    return remember (key, chose, chooser.getResult(), false);
}

CommitDialogResult JuceUserInteraction::runCommitDialog (const CommitDialogRequest& request)
{
    CommitDialog dialog (request);
    return dialog.run();
}

std::optional<juce::File> JuceUserInteraction::chooseFolder (const juce::String& title, const juce::String& key)
{
    juce::FileChooser chooser (title, startFolder (key));
    const bool chose = chooser.browseForDirectory();
    return remember (key, chose, chooser.getResult(), true);
}

std::optional<std::vector<int>> JuceUserInteraction::chooseBanks (const BankChoice& choice)
{
    BankChoiceDialog dialog (choice);
    return dialog.run();
}

std::unique_ptr<ProgressDisplay> JuceUserInteraction::showProgress (const juce::String& title, std::function<void()> onCancel)
{
    // The returned pointer owns the window, and onCancel is passed on to it.
    return std::make_unique<TransferProgressWindow> (title, std::move (onCancel));
}

bool JuceUserInteraction::isCtrlDown() const
{
    return juce::ModifierKeys::getCurrentModifiersRealtime().isCtrlDown();
}
int JuceUserInteraction::chooseFromMenu (const juce::StringArray& items)
{
    juce::PopupMenu menu;
    for (int i = 0; i < items.size(); ++i)
    {
        if (items[i].isEmpty())
            menu.addSeparator();
        else
            menu.addItem (i + 1, items[i]);
    }
    // Item ids are indices plus one because PopupMenu reports 0 for a dismissed menu, so
    // subtracting one gives the index back, or -1 when dismissed. For { "Copy", "", "Paste" } the
    // empty string becomes a separator, and choosing Paste returns 2.
    return menu.show() - 1;
}
} // namespace lumo
