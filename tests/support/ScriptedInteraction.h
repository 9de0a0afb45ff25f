#pragma once

#include "views/UserInteraction.h"

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace lumo::test
{
/** Stands in for the user: records every question, chooser and dialog a view brings up and
    answers them as the test scripted. Questions stay pending until the test answers them
    (they are asynchronous in the program too); choosers and the commit dialog take the next
    scripted answer, or cancel when none is left. Ctrl is held while `ctrlDown` is set. */
class ScriptedInteraction final : public UserInteraction
{
public:
    struct PendingQuestion
    {
        Question question;
        std::function<void()> onOk;
    };

    void askOkCancel (const Question& question, std::function<void()> onOk) override
    {
        asked.push_back (question);
        pending.push_back ({ question, std::move (onOk) });
    }

    /** Answers the oldest pending question; returns false when none is pending. */
    bool answer (bool ok)
    {
        if (pending.empty())
            return false;
        auto next = std::move (pending.front());
        pending.pop_front();
        if (ok && next.onOk)
            next.onOk();
        return true;
    }

    std::optional<juce::File> chooseFileToOpen (const juce::String& title) override
    {
        openTitles.push_back (title);
        return takeNext (filesToOpen);
    }

    std::optional<juce::File> chooseFileToSave (const juce::String& title) override
    {
        saveTitles.push_back (title);
        return takeNext (filesToSave);
    }

    CommitDialogResult runCommitDialog (const CommitDialogRequest& request) override
    {
        commitRequests.push_back (request);
        if (commitAnswers.empty())
            return {};
        auto result = commitAnswers.front();
        commitAnswers.pop_front();
        return result;
    }

    bool isCtrlDown() const override { return ctrlDown; }

    // Scripted answers
    std::deque<std::optional<juce::File>> filesToOpen, filesToSave;
    std::deque<CommitDialogResult> commitAnswers;
    bool ctrlDown = false;

    // What the view asked
    std::vector<Question> asked;
    std::deque<PendingQuestion> pending;
    std::vector<juce::String> openTitles, saveTitles;
    std::vector<CommitDialogRequest> commitRequests;

private:
    static std::optional<juce::File> takeNext (std::deque<std::optional<juce::File>>& answers)
    {
        if (answers.empty())
            return std::nullopt;
        auto next = answers.front();
        answers.pop_front();
        return next;
    }
};
} // namespace lumo::test
