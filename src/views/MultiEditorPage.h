#pragma once

#include "history/MultiEdits.h"
#include "views/HistoryButtons.h"
#include "views/MultiBankList.h"
#include "views/MultiPartStrip.h"
#include "views/TransferCoordinator.h"
#include "views/UserInteraction.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

namespace lumo
{
/** The multi librarian: the editor multi bank as a list with its file and synthesizer
    operations, and the edit multi as eight part strips, part 1 first, whose every edit the
    synthesizer follows at once. "Commit Changes" stores the edit multi in the selected slot and
    "Delete Multi" clears that slot (Ctrl: removes it, closing the gap). Multi bank files
    dropped anywhere on the page are loaded like "Load Multi Bank" does. Every change goes through
    MultiEdits, as one step of the history, which Undo and Redo beside "Commit Changes" walk.

    The page is the multi store's view from its construction to its destruction. */
class MultiEditorPage final : public juce::Component, public MultiStoreView, public juce::FileDragAndDropTarget
{
public:
    static constexpr int numParts = MultiRecord::numParts;

    MultiEditorPage (MultiEdits& edits, UserInteraction& interaction);
    ~MultiEditorPage() override;

    void resized() override;

    /** The smallest size at which the eight strips keep their captions and switches readable. */
    static juce::Point<int> minimumSize() noexcept;

    /** The transfers Get uses to see the fetch through; without them Get only asks the store. */
    void setTransfers (TransferCoordinator* t) noexcept { transfers = t; }

    // MultiStoreView
    void showPartValue (int part, int byte, Byte value) override;
    void setCommitEnabled (bool enabled) override;
    void repaintMultiList() override;

    // FileDragAndDropTarget: multi bank files, whatever their names
    bool isInterestedInFileDrag (const juce::StringArray&) override { return true; }
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    // The buttons' actions -----------------------------------------------------------------
    void loadBank();
    void saveBank();
    void getBank();
    void putBank();
    void commitChanges();
    void deleteSelectedMulti();

    // Controls, for the host and for tests -------------------------------------------------
    juce::TextButton& getLoadButton() noexcept { return loadButton; }
    juce::TextButton& getSaveButton() noexcept { return saveButton; }
    juce::TextButton& getGetButton() noexcept { return getButton; }
    juce::TextButton& getPutButton() noexcept { return putButton; }
    juce::TextButton& getCommitButton() noexcept { return commitButton; }
    juce::TextButton& getDeleteButton() noexcept { return deleteButton; }
    MultiBankList& getList() noexcept { return list; }
    MultiPartStrip& getStrip (int part) const { return *strips.at ((size_t) part); }
    HistoryButtons& getHistoryButtons() noexcept { return historyButtons; }

private:
    void loadFile (const juce::File& file);
    void askThenDo (const Question& question, std::function<void (MultiEditorPage&)> action);

    MultiEdits& edits;
    MultiStore& store;
    UserInteraction& interaction;
    TransferCoordinator* transfers = nullptr;

    juce::TextButton loadButton, saveButton, getButton, putButton, commitButton, deleteButton;
    HistoryButtons historyButtons;
    juce::Label editCaption;
    MultiBankList list;
    std::array<std::unique_ptr<MultiPartStrip>, numParts> strips;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MultiEditorPage)
};
} // namespace lumo
