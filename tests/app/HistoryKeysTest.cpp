// Ctrl+Z undoes, Ctrl+Shift+Z and Ctrl+Y redo, on every page of the window, whatever has the
// focus, except a text field, which keeps Ctrl+Z for its own text.

#include "app/CorvaneEditor.h"
#include "app/CorvaneEditorApplication.h"
#include "app/MasterTabComponent.h"
#include "app/PageViewport.h"
#include "support/Fakes.h"
#include "support/MessagePump.h"
#include "support/ScriptedInteraction.h"
#include "views/PatchEditorPage.h"

#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace
{
// Builds the real main window over fake ports "Lumo In" and "Lumo Out", so keys travel through the
// window's peer as they do at run time.
struct WindowRig
{
    WindowRig()
        : manager (std::make_unique<FakeMidiPorts> (juce::StringArray { "Lumo In" }, juce::StringArray { "Lumo Out" })),
          window (std::make_unique<CorvaneEditorApplication::MainWindow> ("Lumo Manager", manager, notifier, interaction))
    {
        // Runs what the constructors queued before any test presses a key.
        drainMessageQueue();
    }

    CorvaneEditor& editor() { return *dynamic_cast<CorvaneEditor*> (window->getContentComponent()); }

    /** A key pressed on the window's keyboard, as the system delivers it. */
    void press (int key, juce::ModifierKeys modifiers)
    {
        ASSERT_NE (window->getPeer(), nullptr);
        // Feeding the key to the peer, not to a component, lets it reach whatever holds the focus,
        // which is the route under test.
        window->getPeer()->handleKeyPress (juce::KeyPress (key, modifiers, 0));
        // Drains the queue so any work the key posted is done before the next check.
        drainMessageQueue();
    }

    // Byte 2 of the edit buffer is what the tests change with setParameter (2, ...), so its value
    // shows whether undo or redo ran.
    int patchLevel() { return editor().getSoundStore().getEditBuffer().bytes[2]; }

    RecordingNotifier notifier;
    ScriptedInteraction interaction;
    MidiManager manager;
    std::unique_ptr<CorvaneEditorApplication::MainWindow> window;
};

const juce::ModifierKeys ctrl { juce::ModifierKeys::ctrlModifier };
const juce::ModifierKeys ctrlShift { juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier };
} // namespace

TEST (HistoryKeys, UndoAndRedoByKeyboardOnEveryPage)
{
    WindowRig rig;
    auto& tabs = rig.editor().getTabHost();
    for (int t = 0; t < tabs.getNumTabs(); ++t)
    {
        SCOPED_TRACE (tabs.getTabNames()[t]);
        tabs.setCurrentTabIndex (t);
        drainMessageQueue();

        // A control of the page has the focus, as after a click on it.
        auto* viewport = dynamic_cast<PageViewport*> (tabs.getTabContentComponent (t));
        ASSERT_NE (viewport, nullptr);
        auto& page = viewport->getPage();
        auto* focused = page.createKeyboardFocusTraverser()->getDefaultComponent (&page);
        ASSERT_NE (focused, nullptr);
        focused->grabKeyboardFocus();

        const int before = rig.patchLevel();
        // A distinct value per tab, 10 + t, so a value left from the previous tab cannot pass this
        // tab's checks.
        rig.editor().getPatchEdits().setParameter (2, 10 + t);

        rig.press ('z', ctrl);
        EXPECT_EQ (rig.patchLevel(), before);
        // Ctrl+Shift+Z must bring back the change Ctrl+Z just took away.
        rig.press ('z', ctrlShift);
        EXPECT_EQ (rig.patchLevel(), 10 + t);
        rig.press ('z', ctrl);
        // After another undo, Ctrl+Y restores 10 + t, so it redoes just as Ctrl+Shift+Z does.
        rig.press ('y', ctrl);
        EXPECT_EQ (rig.patchLevel(), 10 + t);
    }

    // With nothing focused the window itself takes the keys.
    juce::Component::unfocusAllComponents();
    rig.editor().getMultiEdits().setPartValue (1, 2, 55);
    rig.press ('z', ctrl);
    // The multi edit is in the same history: Ctrl+Z puts the edited entry back to InitMulti's
    // value.
    EXPECT_EQ (rig.editor().getMultiStore().getEditMulti().get (1, 2), InitMulti.get (1, 2));
}

TEST (HistoryKeys, ATextFieldKeepsCtrlZForItsOwnText)
{
    WindowRig rig;
    rig.editor().getTabHost().setCurrentTabIndex (CorvaneEditor::patchEditorPageIndex);
    drainMessageQueue();
    rig.editor().getPatchEdits().setParameter (2, 99);

    auto& name = rig.editor().getPatchEditorPage().getNameEditor();
    name.grabKeyboardFocus();
    // Typing gives the text field its own undo step, which Ctrl+Z must take instead of the
    // window's history.
    name.insertTextAtCaret ("Lead");
    rig.press ('z', ctrl);
    EXPECT_EQ (rig.patchLevel(), 99) << "the history was not touched";
    // The parameter change is still undoable, showing the key went to the field and not to the
    // history.
    EXPECT_TRUE (rig.editor().getHistory().canUndo());
}
