#pragma once

#include "common/UserNotifier.h"
#include "library/AsyncLibrary.h"
#include "views/UserInteraction.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace lumo
{
/** The library's named lists ("Live set", "Basses"): make, rename and delete them, add the
    selected sounds to one, show one in the table, and turn one into an editor bank. The
    actions that need the table's sounds go to the page through the callbacks. */
class LibraryListsPanel final : public juce::Component, public juce::ListBoxModel, private juce::ChangeListener
{
public:
    LibraryListsPanel (library::AsyncLibrary& library, UserInteraction& interaction, UserNotifier& notifier);
    ~LibraryListsPanel() override;

    std::function<void (const library::SoundList&)> onShowList;
    std::function<void (const library::SoundList&)> onAddSelected;
    std::function<void (const library::SoundList&, int editorBank)> onToEditorBank;

    /** Reads the lists again. */
    void refresh();
    /** Write actions are offered only on a library that can be written. */
    void setWritable (bool writable);

    std::optional<library::SoundList> selectedList() const;
    const std::vector<library::SoundList>& getLists() const noexcept { return lists; }
    /** Selects the list with this name, if there is one. */
    void selectList (const juce::String& name);

    void createList();
    void renameSelectedList();
    void deleteSelectedList();

    juce::TextEditor& getNameEditor() noexcept { return nameEditor; }
    juce::ListBox& getListBox() noexcept { return listBox; }
    juce::TextButton& getCreateButton() noexcept { return createButton; }
    juce::TextButton& getAddButton() noexcept { return addButton; }
    juce::TextButton& getToBankButton (int bank) noexcept { return bank == 0 ? toBankA : toBankB; }

    // Component
    void resized() override;

    // ListBoxModel
    int getNumRows() override { return (int) lists.size(); }
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool selected) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;
    void selectedRowsChanged (int) override { updateButtons(); }

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override { refresh(); }
    void updateButtons();
    void reportFailure (const juce::String& title, const juce::Result& result);
    void withSelected (const std::function<void (const library::SoundList&)>& action);

    library::AsyncLibrary& library;
    UserInteraction& interaction;
    UserNotifier& notifier;
    std::shared_ptr<library::AsyncLibrary::Channel> channel;
    std::vector<library::SoundList> lists;
    bool writable = true;

    juce::Label caption;
    juce::ListBox listBox { "Lists", this };
    juce::TextEditor nameEditor;
    juce::TextButton createButton { "New List" }, renameButton { "Rename" }, deleteButton { "Delete List" };
    juce::TextButton showButton { "Show List" }, addButton { "Add Selected Sounds" };
    juce::TextButton toBankA { "To Editor Bank A" }, toBankB { "To Editor Bank B" };
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LibraryListsPanel)
};
} // namespace lumo
