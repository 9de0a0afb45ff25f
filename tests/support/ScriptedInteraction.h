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

    std::optional<juce::File> chooseFileToOpen (const juce::String& title, const juce::String& chooser) override
    {
        openTitles.push_back (title);
        chooserKeys.push_back (chooser);
        return takeNext (filesToOpen);
    }

    std::optional<juce::File> chooseFileToSave (const juce::String& title, const juce::String& chooser) override
    {
        saveTitles.push_back (title);
        chooserKeys.push_back (chooser);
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

    std::optional<juce::File> chooseFolder (const juce::String& title, const juce::String& chooser) override
    {
        folderTitles.push_back (title);
        chooserKeys.push_back (chooser);
        return takeNext (foldersToChoose);
    }

    std::optional<std::vector<int>> chooseBanks (const BankChoice& choice) override
    {
        bankChoices.push_back (choice);
        if (bankAnswers.empty())
            return std::nullopt;
        auto answer = bankAnswers.front();
        bankAnswers.pop_front();
        return answer;
    }

    /** What a progress window showed. */
    struct ProgressShown
    {
        double fraction;
        juce::String stage, timeLeft;
    };

    std::unique_ptr<ProgressDisplay> showProgress (const juce::String& title, std::function<void()> onCancel) override
    {
        progressTitles.push_back (title);
        progressCancel = std::move (onCancel);
        progressShown.clear();
        progressOpen = true;
        return std::make_unique<RecordedProgress> (*this);
    }

    /** Clicks Cancel in the open progress window. */
    void cancelProgress()
    {
        if (progressOpen && progressCancel)
            progressCancel();
    }

    bool isCtrlDown() const override { return ctrlDown; }

    int chooseFromMenu (const juce::StringArray& items) override
    {
        menus.push_back (items);
        if (menuAnswers.empty())
            return -1;
        const auto answer = items.indexOf (menuAnswers.front());
        menuAnswers.pop_front();
        return answer;
    }

    // Scripted answers
    std::deque<std::optional<juce::File>> filesToOpen, filesToSave;
    std::deque<CommitDialogResult> commitAnswers;
    std::deque<std::optional<juce::File>> foldersToChoose;
    std::deque<std::optional<std::vector<int>>> bankAnswers;
    bool ctrlDown = false;
    /** The texts of the menu items to choose, in order (one not in the menu dismisses it). */
    std::deque<juce::String> menuAnswers;

    // What the view asked
    std::vector<Question> asked;
    std::deque<PendingQuestion> pending;
    std::vector<juce::String> openTitles, saveTitles;
    std::vector<CommitDialogRequest> commitRequests;
    std::vector<juce::String> folderTitles;
    /** The key of every file or folder chooser brought up, in order. */
    std::vector<juce::String> chooserKeys;
    std::vector<BankChoice> bankChoices;
    std::vector<juce::StringArray> menus;
    std::vector<juce::String> progressTitles;
    /** What the open (or last) progress window showed, in order. */
    std::vector<ProgressShown> progressShown;
    bool progressOpen = false;

private:
    struct RecordedProgress final : public ProgressDisplay
    {
        explicit RecordedProgress (ScriptedInteraction& o) : owner (o) {}
        ~RecordedProgress() override { owner.progressOpen = false; }
        void show (double fraction, const juce::String& stage, const juce::String& timeLeft) override
        {
            owner.progressShown.push_back ({ fraction, stage, timeLeft });
        }
        ScriptedInteraction& owner;
    };

    std::function<void()> progressCancel;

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
