// The patch librarian page driven as a user drives it: through its controls, with the scripted
// user answering boxes and choosers, against a real store talking to the simulated synthesizer
// over the virtual ports.

#include "midi/SysexFrame.h"
#include "store/PatchFile.h"
#include "PageDriving.h"
#include "store/StoreTestSupport.h"
#include "support/MessagePump.h"
#include "support/ScriptedInteraction.h"
#include "support/SimulatorRig.h"
#include "support/Snapshot.h"
#include "views/CommitDialog.h"
#include "views/PatchEditorPage.h"
#include "views/SynthesisEditorHost.h"
#include "catalogue/VoiceMode.h"

#include <LumoResources.h>

#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace
{
using Change = std::pair<int, int>;

// Each test builds its own copy, so no state carries from one test to the next. Members are built
// in declaration order, and that order is needed: the store takes the rig's context and manager,
// the editing bundle takes the store, and the page takes both the edits and the scripted
// interaction. Moving `page` above `editing`, or `store` above `rig`, would hand a constructor a
// member that is not built yet.
struct PatchPage
{
    // The body runs only after every member, the page included, has been constructed. Anything
    // sent to the simulator while the store and page were built is therefore dropped, and the
    // first `received()` or `changes()` call sees only what the test itself caused.
    PatchPage() { simulator().clearReceived(); }

    // Every test that uses this fixture also checks, on the way out, that the simulator could
    // parse each frame it got during the whole test.
    ~PatchPage()
    {
        // The malformed log is joined into the failure text, so a failing test shows which frames
        // the simulator rejected.
        EXPECT_EQ (simulator().getMalformedCount(), 0) << simulator().getMalformedLog().joinIntoString ("\n");
    }

    SimulatedLumo& simulator() { return rig.simulator; }

    /** Every frame the synthesizer received since the last call. */
    std::vector<Bytes> received()
    {
        // Reading and then clearing makes each call return only the frames that arrived since the
        // previous call. Tests call `received()` with no use of the result just to throw away
        // frames caused by their setup.
        auto frames = simulator().getReceivedFrames();
        simulator().clearReceived();
        return frames;
    }

    /** The parameter changes among the frames received since the last call, in order. */
    std::vector<Change> changes()
    {
        // Any frame that is not a parameter change, such as a patch dump or a request, is skipped.
        // It is still cleared, because `received()` always empties the simulator's list.
        std::vector<Change> result;
        // A frame counts only when it has the parameter-change size and carries the
        // parameter-change command at byte 4. The index is built from bytes 6 and 7 and the value
        // is byte 8, which gives pairs such as {202, 'B'} for the first name byte.
        for (auto& f : received())
            if (f.size() == sysex::parameterChangeSize && f[4] == sysex::command::parameterChange)
                result.emplace_back (sysex::parameterIndex (f[6], f[7]), f[8]);
        return result;
    }

    /** Tags every slot of both editor banks ("A0".."B127") without asking the synthesizer. */
    void tagBanks()
    {
        // The tagging runs with output -1 open, and port 0 is reopened afterwards, so later steps
        // in the test talk to the simulator again.
        rig.manager.openOutput (-1);
        tagBothBanks (store);
        rig.manager.openOutput (0);
    }

    // This does the same as `clickLikeAUser`. Draining the queue lets the click handler, which
    // arrives through the message loop, run before the test checks any result.
    void click (juce::Button& button)
    {
        button.triggerClick();
        drainMessageQueue();
    }

    /** The position, in the list's coordinates, of the middle of a row (scrolled into view). */
    juce::Point<int> rowPosition (PatchBankList& list, int row)
    {
        // `getRowPosition` with `true` gives the row's rectangle relative to the table. Adding the
        // table's position turns the centre into the list's coordinates, which is what `dropRow`,
        // `filesDropped` and `rowAt` take.
        auto& table = list.getTable();
        // The row is scrolled into view first, so the point lands on a visible row. Without the
        // scroll, row 40 in a short list would map to a point outside the list.
        table.scrollToEnsureRowIsOnscreen (row);
        return table.getRowPosition (row, true).getCentre() + table.getPosition();
    }

    SimulatorRig rig;
    RecordingNotifier notifier;
    SoundStore store { rig.context, rig.manager, notifier };
    PatchEditing editing { store };
    ScriptedInteraction interaction;
    PatchEditorPage page { editing.edits, interaction };
};

// The result is always `PatchRecord::nameLength` bytes long. Shorter text is padded with spaces
// and longer text is cut. With a length of 22, "Bass" gives B, a, s, s followed by 18 spaces.
Bytes nameBytesOf (const juce::String& text)
{
    Bytes result;
    for (int i = 0; i < PatchRecord::nameLength; ++i)
        result.push_back ((Byte) (i < text.length() ? text[i] : ' '));
    return result;
}

// The caller owns the file and deletes it when done, as `FilesDroppedOnARowLoadThere` does at its
// end.
juce::File writeTempFile (const Bytes& content)
{
    auto file = juce::File::createTempFile (".syx");
    file.replaceWithData (content.data(), content.size());
    return file;
}

// This is a sampled comparison. Images of different sizes are never equal. Otherwise only every
// third pixel in each direction is compared, so a difference that falls only between sampled
// pixels goes unseen.
bool sameImage (const juce::Image& a, const juce::Image& b)
{
    if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
        return false;
    for (int y = 0; y < a.getHeight(); y += 3)
        for (int x = 0; x < a.getWidth(); x += 3)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}
} // namespace

// The page is built by hand here instead of in the fixture, so the test can fill the store before
// the page exists and can check the slot after the page is gone.
TEST (PatchEditorPage, TakesItsSlotAndShowsTheEditBufferAtOnce)
{
    SimulatorRig rig;
    RecordingNotifier notifier;
    SoundStore store (rig.context, rig.manager, notifier);
    // Parameter 2 shows up as knob 2's value. Parameter 19 set to 1 shows up as "Monophonic Play",
    // which matches what `KeyModeSwitchesTheArpeggiatorOffFirst` sends for key mode id 2.
    store.setParameter (2, 99, true);
    store.setParameter (19, 1, true);
    auto named = makeDefaultPatch();
    named.setName ("  Warm Pad");
    // Bytes 202 to 223 are the 22 name bytes, taken from a default patch named "  Warm Pad". The
    // leading spaces check that the name editor shows the name trimmed.
    for (int i = 202; i < 224; ++i)
        store.setParameter (i, named.bytes[(size_t) i], true);

    ScriptedInteraction interaction;
    PatchEditing editing { store };
    {
        // The inner block ends the page's life before the check below, which proves that the
        // destructor gives up the view slot.
        PatchEditorPage page (editing.edits, interaction);
        EXPECT_EQ (store.getView (PatchViewSlot::patchEditorPage), &page);
        EXPECT_EQ (page.getKnob (2).slider->getValue(), 99.0);
        EXPECT_EQ (page.getKeyModeSelector().getText(), "Monophonic Play");
        EXPECT_EQ (page.getNameEditor().getText(), "Warm Pad");
        EXPECT_TRUE (page.getCommitButton().isEnabled()); // the edit buffer was changed before
        EXPECT_EQ (page.getTargetBankSelector().getText(), "Bank A\t(RAM)");
    }
    EXPECT_EQ (store.getView (PatchViewSlot::patchEditorPage), nullptr);
    // Building and destroying the page sent nothing to the simulator. Only the store was filled,
    // and that was done locally.
    EXPECT_TRUE (rig.simulator.getReceivedFrames().empty());
}

// Recording views sit in the oscillator and filter slots, so the test sees what the store passes
// on to other pages when the voice mode changes.
TEST (PatchEditorPage, VoiceModeListSendsItsThreeBytesInOrder)
{
    PatchPage p;
    RecordingView oscillators, filters;
    p.store.attachView (PatchViewSlot::oscillatorGroupEditorPage, oscillators);
    p.store.attachView (PatchViewSlot::filterAmpEditorPage, filters);

    // Selector ids start at 1, so id 3 is mode index 2. One choice in the list writes three
    // parameters, 4, 5 and 51, in that order.
    p.page.getVoiceModeSelector().setSelectedId (3, juce::sendNotificationSync); // "Dual Filters Wavetable"
    EXPECT_EQ (p.changes(), (std::vector<Change> { { 4, 0 }, { 5, 1 }, { 51, 1 } }));
    EXPECT_EQ (oscillators.events, std::vector<std::string> { "hypersaw off" });
    EXPECT_EQ (filters.events, std::vector<std::string> { "dual filter on" });
    EXPECT_EQ (p.page.getModeIndex(), 2);
    EXPECT_TRUE (p.page.getKnob (8).slider->isEnabled());   // dual mode detune
    EXPECT_TRUE (p.page.getKnob (179).slider->isEnabled()); // panorama
    EXPECT_TRUE (p.page.getAuxModeSelector().isEnabled());

    // Going to a hypersaw mode flips all three bytes. It also disables the aux mode, the detune
    // knob 8 and the panorama knob 179.
    p.page.getVoiceModeSelector().setSelectedId (4, juce::sendNotificationSync); // "Hypersaw (6-osc)"
    EXPECT_EQ (p.changes(), (std::vector<Change> { { 4, 1 }, { 5, 0 }, { 51, 0 } }));
    EXPECT_FALSE (p.page.getAuxModeSelector().isEnabled());
    EXPECT_FALSE (p.page.getAuxModeLabel().isEnabled());
    EXPECT_FALSE (p.page.getKnob (8).slider->isEnabled());
    EXPECT_FALSE (p.page.getKnob (179).slider->isEnabled());

    p.store.detachView (PatchViewSlot::oscillatorGroupEditorPage, oscillators);
    p.store.detachView (PatchViewSlot::filterAmpEditorPage, filters);
}

TEST (PatchEditorPage, VoiceModeFollowsTheStoredBytes)
{
    // Pictures, list item and enabled states for every combination of the three bytes;
    // a stored 2 counts as hypersaw on, for the picture and the aux selector alike.
    struct Case
    {
        // `mode` is both the list index and the index into `pictures`. `aux`, `detune` and
        // `panorama` are the enabled states expected for that combination of bytes.
        int hypersaw, dual, dualFilter, mode;
        bool aux, detune, panorama;
    };
    // The last case uses the stored value 2 for hypersaw. It must show the same mode, 3, as a
    // stored 1.
    const Case cases[] = {
        { 0, 0, 0, 0, true, false, false }, { 0, 0, 1, 0, true, false, false }, { 0, 1, 0, 1, true, true, true },
        { 0, 1, 1, 2, true, true, true },   { 1, 0, 0, 3, false, false, false }, { 1, 1, 1, 4, false, true, false },
        { 2, 0, 0, 3, false, false, false },
    };
    const juce::Image pictures[] = {
        juce::ImageCache::getFromMemory (LumoResources::ModeSpriteSingleModeWave_png, LumoResources::ModeSpriteSingleModeWave_pngSize),
        juce::ImageCache::getFromMemory (LumoResources::ModeSpriteDualModeWave_png, LumoResources::ModeSpriteDualModeWave_pngSize),
        juce::ImageCache::getFromMemory (LumoResources::ModeSpriteDualFilters_png, LumoResources::ModeSpriteDualFilters_pngSize),
        juce::ImageCache::getFromMemory (LumoResources::ModeSpriteSingleHypersaw_png, LumoResources::ModeSpriteSingleHypersaw_pngSize),
        juce::ImageCache::getFromMemory (LumoResources::ModeSpriteDualHypersaw_png, LumoResources::ModeSpriteDualHypersaw_pngSize),
    };
    // All five pictures share one size, so `sameImage` compares them pixel by pixel and never
    // stops early on a size mismatch.
    for (auto& picture : pictures)
        EXPECT_EQ (picture.getBounds(), juce::Rectangle<int> (0, 0, 480, 128));

    PatchPage p;
    for (const auto& c : cases)
    {
        // The three bytes are written as if the synthesizer reported them, followed by one
        // refresh, as `reportFromSynth` does. The page has to read its mode from the stored bytes
        // alone.
        p.store.setParameter (4, (Byte) c.hypersaw, true);
        p.store.setParameter (5, (Byte) c.dual, true);
        p.store.setParameter (51, (Byte) c.dualFilter, true);
        p.store.refreshViews();
        // Each case is traced by its three bytes, for example "0 1 1", so a failure names the
        // combination.
        SCOPED_TRACE (juce::String (c.hypersaw) + " " + juce::String (c.dual) + " " + juce::String (c.dualFilter));
        EXPECT_EQ (p.page.getModeIndex(), c.mode);
        EXPECT_EQ (p.page.getVoiceModeSelector().getSelectedId(), c.mode + 1);
        EXPECT_TRUE (sameImage (p.page.getModePicture().getImage(), pictures[c.mode]));
        EXPECT_EQ (p.page.getAuxModeSelector().isEnabled(), c.aux);
        EXPECT_EQ (p.page.getKnob (8).slider->isEnabled(), c.detune);
        EXPECT_EQ (p.page.getKnob (179).slider->isEnabled(), c.panorama);
    }
    // Showing stored bytes must never echo them back to the synthesizer as parameter changes.
    EXPECT_TRUE (p.changes().empty());
}

// Choosing key mode id 2 first sends the arpeggiator parameter 11 as 0 and then sets 19 to 1.
// Going back to id 1 only clears 19.
TEST (PatchEditorPage, KeyModeSwitchesTheArpeggiatorOffFirst)
{
    PatchPage p;
    p.page.getKeyModeSelector().setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (p.changes(), (std::vector<Change> { { 11, 0 }, { 19, 1 } }));
    p.page.getKeyModeSelector().setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (p.changes(), (std::vector<Change> { { 19, 0 } }));

    // The arpeggiator switched on elsewhere shows polyphonic play here, and sends nothing.
    p.page.getKeyModeSelector().setSelectedId (2, juce::sendNotificationSync);
    // This throws away the frames caused by the previous selection, so the check below sees only
    // what the arpeggiator change causes.
    p.changes();
    // Setting parameter 11 straight in the store, with no refresh, already moves the selector back
    // to id 1. The empty check that follows shows that this update sends no frame.
    p.store.setParameter (11, 1, true);
    EXPECT_EQ (p.page.getKeyModeSelector().getSelectedId(), 1);
    EXPECT_TRUE (p.changes().empty());
}

TEST (PatchEditorPage, OtherListsAndKnobsSendTheirParameter)
{
    PatchPage p;
    // Each list sends its id minus one. Aux id 1 sends 34 = 0 and category id 5 ("Bass") sends 200
    // = 4. Each knob sends its slider value to the parameter of its own index.
    p.page.getAuxModeSelector().setSelectedId (1, juce::sendNotificationSync);
    p.page.getCategorySelector().setSelectedId (5, juce::sendNotificationSync); // "Bass"
    p.page.getKnob (6).slider->setValue (7.0, juce::sendNotificationSync);
    p.page.getKnob (179).slider->setValue (12.0, juce::sendNotificationSync);
    EXPECT_EQ (p.changes(), (std::vector<Change> { { 34, 0 }, { 200, 4 }, { 6, 7 }, { 179, 12 } }));
    EXPECT_EQ (p.page.getCategorySelector().getText(), "Bass");
    EXPECT_EQ (p.page.getKnob (6).slider->getMaximum(), 12.0);
}

// Return trims the text, then sends all 22 name bytes as single parameter changes to indices 202
// to 223. The stored name stays space padded to 22 bytes.
TEST (PatchEditorPage, NameIsTrimmedAndSentOnlyWhenItChanged)
{
    PatchPage p;
    auto& editor = p.page.getNameEditor();
    editor.setText ("  Bass  ", juce::dontSendNotification);
    p.page.commitNameEdit(); // Return

    EXPECT_EQ (editor.getText(), "Bass");
    const auto sent = p.changes();
    ASSERT_EQ (sent.size(), 22u);
    const auto expected = nameBytesOf ("Bass");
    for (int i = 0; i < 22; ++i)
        EXPECT_EQ (sent[(size_t) i], (Change { 202 + i, expected[(size_t) i] }));
    // Patch 0 in editor bank A still has its full 22-character name, so renaming touched only the
    // edit buffer.
    EXPECT_EQ (p.store.patchName (0, 0).length(), 22); // the bank is untouched...
    EXPECT_EQ (nameFromBytes (p.store.getEditBuffer().bytes.data() + 202, 22), "Bass                  ");

    // The trimmed text now equals the stored name, so a second Return sends nothing.
    p.page.commitNameEdit(); // Return again: nothing changed, nothing sent
    EXPECT_TRUE (p.changes().empty());

    // The editor admits 22 printable characters at most.
    editor.setText ("", juce::dontSendNotification);
    // The input holds a non-ASCII letter, a tab, and more than 22 characters. Afterwards the
    // editor must hold at most 22 characters, each within 32 to 126.
    editor.insertTextAtCaret (juce::String::fromUTF8 ("Caf\xc3\xa9 Lead\t with a very long name"));
    EXPECT_LE (editor.getText().length(), 22);
    for (auto c : editor.getText())
        EXPECT_TRUE (c >= 32 && c <= 126) << (int) c;
}

// Target ids are the bank letter's position plus one: id 3 is bank C and id 8 is bank H, while
// item index 6 is G. Only RAM banks enable Put, and id 0, meaning no target, disables Get and Put
// in both editor banks.
TEST (PatchEditorPage, TargetBankSetsTooltipsAndEnablesPut)
{
    PatchPage p;
    auto& target = p.page.getTargetBankSelector();
    auto& a = p.page.getBankControls (0);
    auto& b = p.page.getBankControls (1);
    ASSERT_EQ (target.getNumItems(), 26);
    EXPECT_EQ (target.getItemText (6), "Bank G\t(RAM)");
    EXPECT_EQ (target.getItemText (7), "Bank H\t(Flash ROM)");

    target.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (a.get.getTooltip(), "Get Bank C from Lumo and place it in Editor Bank A");
    EXPECT_EQ (b.put.getTooltip(), "Put the Patches from Editor Bank B to Lumo Bank C\nThis is the only Editor operation that updates Lumo's Patches.");
    EXPECT_TRUE (a.put.isEnabled() && b.put.isEnabled());

    target.setSelectedId (8, juce::sendNotificationSync);
    EXPECT_FALSE (a.put.isEnabled() || b.put.isEnabled());
    EXPECT_EQ (a.put.getTooltip(), "Please select a Lumo RAM Bank to enable this");
    EXPECT_EQ (b.get.getTooltip(), "Get Bank H from Lumo and place it in Editor Bank B");
    EXPECT_TRUE (a.get.isEnabled());

    // No target at all: nothing to get from or put to.
    target.setSelectedId (0, juce::sendNotificationSync);
    EXPECT_FALSE (a.get.isEnabled() || a.put.isEnabled() || b.get.isEnabled() || b.put.isEnabled());
}

// `splitAtTab` divides the item text at the tab into a left column and a right column. With no
// tab, the right column is empty.
TEST (PatchEditorPage, TargetBankTextReadsInTwoColumns)
{
    EXPECT_EQ (TargetBankSelector::splitAtTab ("Bank C\t(Flash ROM)"), (std::pair<juce::String, juce::String> { "Bank C", "(Flash ROM)" }));
    EXPECT_EQ (TargetBankSelector::splitAtTab ("Bank C"), (std::pair<juce::String, juce::String> { "Bank C", "" }));

    // The closed box shows both parts: the right one does not collapse into the left.
    TargetBankSelector box;
    box.setBounds (0, 0, 190, 24);
    box.setSelectedId (8, juce::dontSendNotification);
    const auto image = renderComponent (box);
    saveScreenshot (image, "target-bank-selector");
    // Columns with text in them, left of the arrow: two runs of text with a clear gap.
    const auto background = image.getPixelAt (2, 2);
    std::vector<bool> ink;
    for (int x = 0; x < box.getWidth() - 30; ++x)
    {
        bool any = false;
        for (int y = 4; y < 20; ++y)
            any = any || image.getPixelAt (x, y) != background;
        ink.push_back (any);
    }
    // Only gaps between two runs of ink are measured. The blank space before the first ink is
    // skipped because `seenText` is still false, and a trailing gap is never recorded. For ink in
    // columns 5 to 40 and 53 to 100, the widest gap is 12.
    int widestGap = 0, gap = 0;
    bool seenText = false;
    for (bool column : ink)
    {
        if (column)
        {
            if (seenText)
                widestGap = juce::jmax (widestGap, gap);
            seenText = true;
            gap = 0;
        }
        else
        {
            ++gap;
        }
    }
    EXPECT_GE (widestGap, 8) << "\"Bank H\" and \"(Flash ROM)\" run together";
}

// Get and Put both wait on a confirmation box. The answer comes later through
// `interaction.answer`, and the tests check what was sent only after that answer.
TEST (PatchEditorPage, GetAndPutBanksAfterConfirmation)
{
    PatchPage p;
    p.page.getTargetBankSelector().setSelectedId (3, juce::sendNotificationSync); // bank C
    p.click (p.page.getBankControls (0).get);

    // One box is pending and nothing has been fetched yet. The fetch waits for the answer.
    ASSERT_EQ (p.interaction.pending.size(), 1u);
    const auto& question = p.interaction.asked.back();
    EXPECT_EQ (question.title, "Get Patch Bank C from Lumo");
    EXPECT_EQ (question.message, "This will overwrite all the Patches in Editor Bank A.\nMIDI Out from Lumo must be connected and selected.\n\nOK to proceed?");
    EXPECT_EQ (question.okText, "Yes, replace Editor Bank A");

    // The target is the one selected at the click, whatever happens while the box is open.
    p.page.getTargetBankSelector().setSelectedId (5, juce::sendNotificationSync);
    p.interaction.answer (true);
    p.rig.settle();
    for (int slot : { 0, 9, 127 })
        EXPECT_EQ (tagOf (p.store, 0, slot), SimulatedLumo::initialPatchName (2, slot));
    // Getting a bank sends one request per slot, 128 in all.
    EXPECT_EQ (p.received().size(), 128u); // the requests

    // Put B to bank E (RAM), after confirmation; Cancel sends nothing.
    p.tagBanks();
    p.store.receivePatchReply (taggedPatch ("Put Me").parameters(), taggedPatch ("Put Me").checksum(), 0, 4);
    p.click (p.page.getBankControls (1).put);
    EXPECT_EQ (p.interaction.asked.back().title, "Put Editor Bank B to Lumo Bank E");
    EXPECT_EQ (p.interaction.asked.back().message, "This will overwrite ALL the Patches in Lumo's Bank E.\n\nPlease confirm you want to overwrite these Patches.");
    EXPECT_EQ (p.interaction.asked.back().okText, "Yes, Overwrite Bank");
    // Declining the box must send no frame at all.
    p.interaction.answer (false);
    EXPECT_TRUE (p.received().empty());

    p.click (p.page.getBankControls (1).put);
    p.interaction.answer (true);
    // A confirmed Put sends 128 frames, one patch dump for each slot of the bank.
    EXPECT_EQ (p.received().size(), 128u);
    const auto stored = p.simulator().getPatch (4, 4);
    EXPECT_EQ (nameFromBytes (stored.data() + 202, 22).trimEnd(), "Put Me");
}

TEST (PatchEditorPage, CommitWritesTheSlotAndOptionallyTheSynthesizer)
{
    PatchPage p;
    // Passing `false` makes this an unsaved local change, which enables Commit. The frame it sends
    // is cleared on the next line.
    p.store.setParameter (30, 77, false);
    p.received();
    EXPECT_TRUE (p.page.getCommitButton().isEnabled());

    // Nothing selected: no dialog.
    p.click (p.page.getCommitButton());
    EXPECT_TRUE (p.interaction.commitRequests.empty());

    p.page.getList (0).selectRow (7);
    p.page.getTargetBankSelector().setSelectedId (3, juce::sendNotificationSync);
    // The scripted dialog answers with confirm and "also write", so Commit both stores the edit
    // buffer in slot A7 and sends it to slot 7 of bank C.
    p.interaction.commitAnswers.push_back ({ true, true });
    p.click (p.page.getCommitButton());

    ASSERT_EQ (p.interaction.commitRequests.size(), 1u);
    const auto& request = p.interaction.commitRequests.back();
    EXPECT_EQ (request.message(), "Please confirm you want to commit changes to Patch 7 in Editor Bank A");
    EXPECT_EQ (request.writeOptionText(), "Select to also write Patch to Lumo Patch C-7");
    // After the commit the slot matches the edit buffer, the store no longer counts as modified,
    // and Commit is disabled until the next change.
    EXPECT_TRUE (p.store.getSlot (0, 7).samePatchAs (p.store.getEditBuffer()));
    EXPECT_FALSE (p.store.isModified());
    EXPECT_FALSE (p.page.getCommitButton().isEnabled());

    const auto frames = p.received();
    ASSERT_EQ (frames.size(), 1u);
    // Exactly one frame reaches the synthesizer: a patch dump of the edit buffer aimed at bank
    // index 2 (C), slot 7. The byte 77 set earlier arrives with it.
    EXPECT_EQ (frames[0], sysex::patchDump (17, 2, 7, p.store.getEditBuffer().parameters()));
    EXPECT_EQ (p.simulator().getPatch (2, 7)[30], 77);
}

TEST (PatchEditorPage, CommitWithARomOrNoTargetNeverWritesTheSynthesizer)
{
    PatchPage p;
    p.page.getList (1).selectRow (3);
    // The loop tries id 8, the ROM bank H, and then id 0, no target. The value id + 1 differs in
    // each pass, so every pass leaves an unsaved change that enables Commit.
    for (int id : { 8, 0 })
    {
        p.store.setParameter (3, (Byte) (id + 1), false); // an unsaved change enables Commit
        p.received();
        p.page.getTargetBankSelector().setSelectedId (id, juce::sendNotificationSync);
        // The answers ask to write, yet with these targets the request says writing is not
        // possible, and nothing is sent.
        p.interaction.commitAnswers.push_back ({ true, true }); // even if a switch were on
        p.click (p.page.getCommitButton());
        ASSERT_FALSE (p.interaction.commitRequests.empty());
        EXPECT_FALSE (p.interaction.commitRequests.back().canWriteToSynth());
        EXPECT_TRUE (p.received().empty()) << "target id " << id;
    }
    EXPECT_EQ (p.interaction.commitRequests[0].writeOptionText(), "Editor can't save this Patch to Lumo as you\nhave a ROM Bank selected.");
}

// The dialog is built straight from a request. Targets 2, 7 and -1 stand for bank C (RAM), bank H
// (ROM) and no target, matching the selector ids 3, 8 and 0 used above. Only the RAM case gets the
// "also write" switch.
TEST (PatchEditorPage, CommitDialogShowsItsNoteAndSwitchWhole)
{
    for (int target : { 2, 7, -1 })
    {
        CommitDialogRequest request;
        request.slot = 12;
        request.editorBankLetter = 'B';
        request.targetBank = target;
        CommitDialog dialog (request);
        auto& window = dialog.getWindow();
        auto& label = dialog.getWriteOptionLabel();

        EXPECT_EQ (window.getBounds().getWidth(), CommitDialog::width);
        EXPECT_EQ (window.getBounds().getHeight(), CommitDialog::height);
        EXPECT_TRUE (window.getLocalBounds().contains (label.getBounds())) << label.getBounds().toString();
        // The note may span lines. Its label must be at least as tall as its line count times the
        // font height, and at least as wide as its first line.
        const auto lines = juce::StringArray::fromLines (label.getText()).size();
        EXPECT_GE ((float) label.getHeight(), (float) lines * label.getFont().getHeight()) << label.getText();
        EXPECT_GE ((float) label.getWidth(), label.getFont().getStringWidthFloat (juce::StringArray::fromLines (label.getText())[0]));
        EXPECT_EQ (dialog.getAlsoWriteToggle() != nullptr, target == 2);
        if (auto* toggle = dialog.getAlsoWriteToggle())
        {
            EXPECT_TRUE (window.getLocalBounds().contains (toggle->getBounds()));
        }

        // The buttons stand below the option row, inside the box, side by side.
        std::vector<juce::Rectangle<int>> buttons;
        // Only `TextButton` children are counted, which excludes the toggle. The test expects
        // exactly two of them, both below the note and not overlapping.
        for (auto* child : window.getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child))
            {
                EXPECT_TRUE (window.getLocalBounds().contains (button->getBounds())) << button->getButtonText();
                EXPECT_GE (button->getY(), label.getBottom());
                buttons.push_back (button->getBounds());
            }
        ASSERT_EQ (buttons.size(), 2u);
        EXPECT_FALSE (buttons[0].intersects (buttons[1]));
        saveScreenshot (renderComponent (window), "commit-dialog-target-" + juce::String (target));
    }
}

// The delete button does nothing with no row selected. A plain click resets the selected slot to
// the default patch. A click with Ctrl held removes the slot and moves every later slot up by one:
// B6 lands in slot 5, B127 in 126, and slot 127 gets the default.
TEST (PatchEditorPage, DeleteClearsOrRemovesTheSelectedPatch)
{
    PatchPage p;
    p.tagBanks();

    p.click (p.page.getDeleteButton()); // nothing selected: nothing happens
    EXPECT_EQ (tagOf (p.store, 1, 5), "B5");

    p.page.getList (1).selectRow (5);
    p.click (p.page.getDeleteButton());
    EXPECT_EQ (tagOf (p.store, 1, 5), "Default Patch Name");
    EXPECT_EQ (tagOf (p.store, 1, 6), "B6");

    p.interaction.ctrlDown = true;
    p.click (p.page.getDeleteButton());
    EXPECT_EQ (tagOf (p.store, 1, 5), "B6");
    EXPECT_EQ (tagOf (p.store, 1, 126), "B127");
    EXPECT_EQ (tagOf (p.store, 1, 127), "Default Patch Name");
    EXPECT_EQ (tagOf (p.store, 0, 5), "A5");
    // Deleting changes only the editor bank. Nothing is sent to the synthesizer.
    EXPECT_TRUE (p.received().empty());
}

TEST (PatchEditorPage, LoadSaveAndExportGoThroughTheChoosers)
{
    PatchPage p;
    p.tagBanks();
    const juce::TemporaryFile bankFile (".syx"), patchFile (".syx");

    // Save B, export B9, then load both into A.
    p.interaction.filesToSave = { bankFile.getFile(), patchFile.getFile() };
    p.click (p.page.getBankControls (1).save);
    p.page.getList (1).selectRow (9);
    p.click (p.page.getExportButton());
    EXPECT_EQ (p.interaction.saveTitles, (std::vector<juce::String> { "Choose a file to save Editor Bank B to", "Choose a file to save the Patch to" }));
    // A bank file is 128 patch dumps of 234 bytes each, so 128 × 234 = 29952 bytes. A single
    // exported patch is one 234-byte dump.
    EXPECT_EQ (bankFile.getFile().getSize(), 29952);
    EXPECT_EQ (patchFile.getFile().getSize(), 234);

    // Row 40 is selected, yet a single-patch file loads into slot 0 of bank A, and the selection
    // moves to 0. Slot 1 keeps A1.
    p.page.getList (0).selectRow (40);
    p.interaction.filesToOpen = { patchFile.getFile() };
    p.click (p.page.getBankControls (0).load);
    EXPECT_EQ (p.interaction.openTitles.back(), "Choose Lumo SysEx file (Single or Bank) to open into Editor Bank A");
    EXPECT_EQ (tagOf (p.store, 0, 0), "B9");
    EXPECT_EQ (tagOf (p.store, 0, 1), "A1");
    EXPECT_EQ (p.page.getList (0).getSelectedRow(), 0);

    p.interaction.filesToOpen = { bankFile.getFile() };
    p.click (p.page.getBankControls (0).load);
    for (int slot : { 0, 1, 127 })
        EXPECT_EQ (tagOf (p.store, 0, slot), "B" + juce::String (slot));

    // Cancelled choosers change nothing.
    p.click (p.page.getBankControls (0).load);
    p.click (p.page.getBankControls (0).save);
    EXPECT_EQ (tagOf (p.store, 0, 3), "B3");
    EXPECT_TRUE (p.notifier.reports.empty());
    EXPECT_TRUE (p.received().empty());
}

TEST (PatchEditorPage, InitialiseBankAndPatchAskFirst)
{
    PatchPage p;
    p.tagBanks();
    p.store.setParameter (3, 40, false);
    p.received();

    // Declining keeps bank B's tags. Confirming resets every slot to the default patch and selects
    // row 0.
    p.click (p.page.getBankControls (1).initialise);
    EXPECT_EQ (p.interaction.asked.back().title, "Initialise Editor Bank B");
    EXPECT_EQ (p.interaction.asked.back().okText, "Yes, initialise Editor Bank B");
    p.interaction.answer (false);
    EXPECT_EQ (tagOf (p.store, 1, 50), "B50");
    p.click (p.page.getBankControls (1).initialise);
    p.interaction.answer (true);
    EXPECT_EQ (tagOf (p.store, 1, 50), "Default Patch Name");
    EXPECT_EQ (p.page.getList (1).getSelectedRow(), 0);

    // The patch box has an empty OK text, unlike the bank box. Confirming resets the edit buffer
    // and clears the modified state, and it sends a single dump of the default bytes.
    p.click (p.page.getInitialisePatchButton());
    EXPECT_EQ (p.interaction.asked.back().title, "Initialise this Patch?");
    EXPECT_TRUE (p.interaction.asked.back().okText.isEmpty());
    p.interaction.answer (true);
    EXPECT_FALSE (p.store.isModified());
    EXPECT_EQ (p.page.getKnob (3).slider->getValue(), 0.0);
    const auto frames = p.received();
    ASSERT_EQ (frames.size(), 1u);
    EXPECT_EQ (frames[0], sysex::patchDump (17, 0x7F, 0, defaultPatchBytes().data()));
}

TEST (PatchEditorPage, SyncFromSynthFetchesTheEditBuffer)
{
    // The simulator's edit buffer holds its first patch at start; the store's, the init patch.
    PatchPage p;
    // Sync sends one request for the edit buffer. After settling, the reply replaces the store's
    // edit buffer. The store then counts as modified, so Commit is enabled.
    p.click (p.page.getSyncButton());
    p.rig.settle();
    EXPECT_EQ (p.received(), (std::vector<Bytes> { sysex::patchRequest (17, 0x7F, 0x7F) }));
    EXPECT_EQ (p.page.getNameEditor().getText(), SimulatedLumo::initialPatchName (0, 0));
    EXPECT_TRUE (p.store.isModified());
    EXPECT_TRUE (p.page.getCommitButton().isEnabled());
}

TEST (PatchEditorPage, ChoosingARowAsksBeforeUnsavedChangesAreLost)
{
    PatchPage p;
    p.tagBanks();
    auto& listB = p.page.getList (1);

    // Unmodified: the row is loaded and played at once.
    listB.selectRow (3);
    listB.returnKeyPressed (3);
    EXPECT_EQ (p.page.getNameEditor().getText(), "B3");
    EXPECT_EQ (p.received().size(), 1u); // the edit-buffer dump

    // An unsaved change makes choosing another row ask first. Declining keeps byte 3 at 99 and
    // sends nothing. Confirming loads B4, clears the modified state, and sends one dump.
    p.store.setParameter (3, 99, false);
    p.received();
    listB.selectRow (4);
    listB.chooseRowForEditing (4);
    ASSERT_EQ (p.interaction.pending.size(), 1u);
    EXPECT_EQ (p.interaction.asked.back().title, "Overwrite Changes?");
    EXPECT_EQ (p.interaction.asked.back().message,
               "Your current Patch has unsaved changes.\nSelecting a new Patch for editing will lose these changes.\n\nOK to proceed?");
    p.interaction.answer (false);
    EXPECT_EQ (p.store.getEditBuffer().bytes[3], 99);
    EXPECT_TRUE (p.received().empty());

    listB.chooseRowForEditing (4);
    p.interaction.answer (true);
    EXPECT_EQ (p.page.getNameEditor().getText(), "B4");
    EXPECT_FALSE (p.store.isModified());
    EXPECT_EQ (p.received().size(), 1u);
}

// Selecting a row in one list clears the selection in the other, so `selectedPatch` always names
// one bank and one slot.
TEST (PatchEditorPage, OneSelectionAcrossBothLists)
{
    PatchPage p;
    p.page.getList (0).selectRow (10);
    EXPECT_EQ (p.page.selectedPatch().bank, 0);
    p.page.getList (1).selectRow (20);
    EXPECT_EQ (p.page.getList (0).getSelectedRow(), -1);
    EXPECT_EQ (p.page.selectedPatch().bank, 1);
    EXPECT_EQ (p.page.selectedPatch().slot, 20);
}

// Each case drags from a fresh, tagged fixture. `expect` lists target-bank slots with their tags
// after the drop, and `selected` is the row that should be selected afterwards.
TEST (PatchEditorPage, DraggingRowsMovesOrCopiesPatches)
{
    struct Case
    {
        int sourceBank, sourceRow, targetBank, targetRow;
        bool ctrl;
        std::vector<std::pair<int, juce::String>> expect; // (slot of target bank, tag)
        int selected;
    };
    // A move inside one bank takes the patch out and inserts it before the dropped row: A2 dropped
    // on row 5 ends in slot 4, and A3 rises to slot 2. Ctrl copies over the dropped row instead.
    // Across banks the patch is inserted and later slots shift down, so B126 moves to slot 127.
    const Case cases[] = {
        { 0, 2, 0, 5, false, { { 2, "A3" }, { 4, "A2" }, { 5, "A5" } }, 4 },
        { 0, 2, 0, 5, true, { { 2, "A2" }, { 5, "A2" }, { 6, "A6" } }, 5 },
        { 0, 2, 1, 0, false, { { 0, "A2" }, { 1, "B0" }, { 127, "B126" } }, 0 },
        { 0, 5, 0, 2, false, { { 2, "A5" }, { 3, "A2" }, { 6, "A6" } }, 2 },
    };
    for (const auto& c : cases)
    {
        PatchPage p;
        p.tagBanks();
        p.interaction.ctrlDown = c.ctrl;
        auto& source = p.page.getList (c.sourceBank);
        auto& target = p.page.getList (c.targetBank);
        // The drop point comes from `rowPosition`, which is in the target list's coordinates, the
        // same way a real drag arrives.
        target.dropRow (&source.getTable(), c.sourceRow, p.rowPosition (target, c.targetRow));

        for (auto& [slot, tag] : c.expect)
            EXPECT_EQ (tagOf (p.store, c.targetBank, slot), tag) << c.sourceRow << "->" << c.targetRow;
        EXPECT_EQ (target.getSelectedRow(), c.selected);
        // Slot 2 of bank A keeps A2 unless the case is a move within bank A. In the last case a
        // move within bank A puts A5 there.
        EXPECT_EQ (tagOf (p.store, 0, 2) == "A2", ! (c.sourceBank == c.targetBank && ! c.ctrl));
        EXPECT_TRUE (p.received().empty());
    }
}

// Scrolling to row 127 leaves blank space below the last row. The assertion makes sure the drop
// point really hits no row before the drops are tried.
TEST (PatchEditorPage, DropsOutsideTheRowsChangeNothing)
{
    PatchPage p;
    p.tagBanks();
    auto& list = p.page.getList (0);
    list.getTable().scrollToEnsureRowIsOnscreen (127);
    const auto below = juce::Point<int> (list.getWidth() / 2, list.getHeight() - 2);
    ASSERT_EQ (list.rowAt (below), -1);
    list.dropRow (&list.getTable(), 2, below);
    // The second drop lands to the right of the list, outside it altogether. Neither drop may
    // change any slot.
    list.dropRow (&list.getTable(), 2, { list.getWidth() + 5, 100 });

    for (int slot = 0; slot < 128; ++slot)
        EXPECT_EQ (tagOf (p.store, 0, slot), "A" + juce::String (slot));

    // A file dropped below the last row is not loaded either.
    list.filesDropped ({ "/nonexistent.syx" }, below.x, below.y);
    // No report reaches the notifier for the dropped file.
    EXPECT_TRUE (p.notifier.reports.empty());
}

TEST (PatchEditorPage, FilesDroppedOnARowLoadThere)
{
    PatchPage p;
    p.tagBanks();

    // The bank file is 128 concatenated dumps tagged F0 to F127. The single file is one dump,
    // built with other address bytes.
    Bytes bank;
    for (int slot = 0; slot < 128; ++slot)
    {
        const auto patch = taggedPatch ("F" + juce::String (slot));
        const auto frame = sysex::patchDump (17, 0x7E, (Byte) slot, patch.parameters());
        bank.insert (bank.end(), frame.begin(), frame.end());
    }
    const auto single = taggedPatch ("Single");
    const auto bankFile = writeTempFile (bank);
    const auto singleFile = writeTempFile (sysex::patchDump (17, 0x7F, 0x7F, single.parameters()));

    auto& listB = p.page.getList (1);
    auto at40 = p.rowPosition (listB, 40);
    // A single patch dropped on row 40 replaces only slot 40 and selects that row. Slot 39 keeps
    // its tag.
    listB.filesDropped ({ singleFile.getFullPathName() }, at40.x, at40.y);
    EXPECT_EQ (tagOf (p.store, 1, 40), "Single");
    EXPECT_EQ (tagOf (p.store, 1, 39), "B39");
    EXPECT_EQ (listB.getSelectedRow(), 40);

    // The row position is computed again because the first drop may have scrolled the list.
    at40 = p.rowPosition (listB, 40);
    // A bank dropped on any row fills all 128 slots from slot 0, and the selection stays on row
    // 40.
    listB.filesDropped ({ bankFile.getFullPathName() }, at40.x, at40.y);
    for (int slot : { 0, 40, 127 })
        EXPECT_EQ (tagOf (p.store, 1, slot), "F" + juce::String (slot));
    EXPECT_EQ (listB.getSelectedRow(), 40);
    EXPECT_TRUE (p.received().empty());

    bankFile.deleteFile();
    singleFile.deleteFile();
}

TEST (PatchEditorPage, BankRepliesRepaintOnlyTheirList)
{
    PatchPage p;
    // A reply for editor bank B, taken from simulator bank 6, must fill only bank B. Bank A keeps
    // its default names.
    p.store.requestBank (1, 6);
    p.rig.settle();
    EXPECT_EQ (tagOf (p.store, 1, 100), SimulatedLumo::initialPatchName (6, 100));
    EXPECT_EQ (tagOf (p.store, 0, 100), "Default Patch Name");
}

TEST (PatchEditorPage, RendersAtTheOpeningSize)
{
    PatchPage p;
    p.store.requestBank (0, 1);
    p.rig.settle();
    // This is the page's opening size. The settings controls are checked for overlap, every child
    // must lie inside the page, and each setting must end at or above y = 274.
    p.page.setSize (1270, 818);
    p.page.getList (0).selectRow (3);
    const auto image = renderComponent (p.page);
    EXPECT_TRUE (showsMoreThanOneColour (image));
    saveScreenshot (image, "patch-editor-page");

    // Every control lies inside the page, and no two controls of the settings overlap.
    std::vector<juce::Component*> settings { &p.page.getVoiceModeSelector(), &p.page.getKeyModeSelector(),
                                             &p.page.getAuxModeSelector(), &p.page.getNameEditor(),
                                             &p.page.getCategorySelector(), &p.page.getInitialisePatchButton(),
                                             &p.page.getCommitButton(), &p.page.getSyncButton(), &p.page.getModePicture() };
    // The knobs checked are parameters 2, 3, 6, 8 and 179. Each adds both its slider and its
    // caption to the overlap check.
    for (int index : { 2, 3, 6, 8, 179 })
    {
        settings.push_back (p.page.getKnob (index).slider.get());
        settings.push_back (&p.page.getKnob (index).caption);
    }
    for (auto* child : p.page.getChildren())
        EXPECT_TRUE (p.page.getLocalBounds().contains (child->getBounds())) << child->getBounds().toString();
    for (size_t i = 0; i < settings.size(); ++i)
        for (size_t j = i + 1; j < settings.size(); ++j)
            EXPECT_FALSE (settings[i]->getBounds().intersects (settings[j]->getBounds())) << i << " and " << j;
    // Nothing of the settings reaches into the editor host below them.
    for (auto* c : settings)
        EXPECT_LE (c->getBottom(), 274);
}

TEST (PatchEditorPage, EveryViewLeavesItsSlotWhenThePageGoes)
{
    // The page with every synthesis editor page in its host: all ten slots taken while it
    // exists, all empty once it is gone (and nothing of it is reached afterwards).
    SimulatorRig rig;
    RecordingNotifier notifier;
    SoundStore store (rig.context, rig.manager, notifier);
    ScriptedInteraction interaction;
    PatchEditing editing { store };
    {
        // With a `SynthesisEditorHost`, the page and the host's pages together fill every view
        // slot while the page lives.
        PatchEditorPage page (editing.edits, interaction, std::make_unique<SynthesisEditorHost> (editing.edits));
        for (int slot = 0; slot < numPatchViewSlots; ++slot)
            EXPECT_NE (store.getView ((PatchViewSlot) slot), nullptr) << slot;
    }
    for (int slot = 0; slot < numPatchViewSlots; ++slot)
        EXPECT_EQ (store.getView ((PatchViewSlot) slot), nullptr) << slot;

    // A reply or a refresh after the pages went must reach none of them.
    store.setParameter (4, 1, true);
    store.refreshViews();
    store.requestBank (0, 1);
    rig.settle();
}
