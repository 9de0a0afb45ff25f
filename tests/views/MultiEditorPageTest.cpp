// The multi librarian page against the simulated synthesizer: what each control sends, what a
// selected multi shows (and that showing it sends nothing back), the list's selection, drag and
// drop, the bank buttons, files, and the page's layout at the window's opening size.

#include "multi/MultiTestSupport.h"
#include "support/DesktopMouse.h"
#include "support/MessagePump.h"
#include "support/ScriptedInteraction.h"
#include "support/Snapshot.h"
#include "views/BankTable.h"
#include "views/MultiEditorPage.h"

#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace
{
// The page's size at the window's opening size; the layout test checks the list and the Delete
// button against it.
constexpr int openingPageWidth = 1270;
constexpr int openingPageHeight = 818;

// The name the simulator first gives multi n, passing n modulo SimulatedLumo::numBanks as the
// first argument.
juce::String simName (int n) { return SimulatedLumo::initialPatchName (n % SimulatedLumo::numBanks, n); }

/** The page on a multi store that talks to the simulator, with the user scripted. */
struct PageRig
{
    // The page is held by pointer so that the destructor can delete it before it checks the
    // simulator.
    PageRig() : page (std::make_unique<MultiEditorPage> (edits, interaction)) { page->setSize (openingPageWidth, openingPageHeight); }

    ~PageRig()
    {
        // The page goes first, so anything it sends while going is counted before the malformed
        // frames are checked.
        page.reset();
        EXPECT_EQ (f.rig.simulator.getMalformedCount(), 0) << f.malformed();
    }

    void click (juce::Button& button)
    {
        // triggerClick posts the click to the message queue, so the queue is drained before the
        // click's effects are looked at.
        button.triggerClick();
        drainMessageQueue();
    }

    /** "Get Multi Bank from Synth", confirmed, and every reply handled. */
    void fetchBank()
    {
        click (page->getGetButton());
        // Fails the test unless the Get put a question to the user, and answers it with OK.
        ASSERT_TRUE (interaction.answer (true));
        settle();
    }

    /** Lets any notification still queued on the message thread run, and the replies arrive. */
    void settle() { f.rig.settle(); }

    void select (int row)
    {
        // A selection may send the multi to the synth and may ask a question; settling lets any
        // replies arrive first.
        page->getList().selectRow (row);
        settle();
    }

    std::vector<Bytes> received() const { return f.rig.simulator.getReceivedFrames(); }
    void clearReceived() { f.rig.simulator.clearReceived(); }

    MultiStore& store() { return f.store; }
    MultiBankList& list() { return page->getList(); }
    MultiPartStrip& strip (int part) { return page->getStrip (part); }

    // The part-change message the page is expected to send, built with the same first argument,
    // 17, as the other expected messages in this file.
    Bytes partChange (int part, int byte, int value) const
    {
        return sysex::multiParameterChange (17, (Byte) part, (Byte) byte, (Byte) value);
    }

    // Members are built in order: edits needs the store and history above it, and the page needs
    // edits and interaction, so the page comes last.
    MultiSimulatorRig f;
    EditHistory history;
    MultiEdits edits { f.store, history };
    ScriptedInteraction interaction;
    std::unique_ptr<MultiEditorPage> page;
};

/** The text a value bar shows. */
juce::String shownText (juce::Slider& slider) { return slider.getTextFromValue (slider.getValue()); }

/** Where row `row` of the list is painted, in the list's own coordinates. */
juce::Rectangle<int> rowArea (MultiBankList& list, int row)
{
    // A row that is not on screen has no component, and the result is then an empty rectangle;
    // callers assert it is not empty before using it.
    auto* rowComponent = list.getTable().getComponentForRowNumber (row);
    if (rowComponent == nullptr)
        return {};
    return list.getLocalArea (rowComponent, rowComponent->getLocalBounds());
}

juce::DragAndDropTarget::SourceDetails dragOf (MultiBankList& list, const juce::String& description, juce::Point<int> position)
{
    // The drag describes its row as text and comes from the list's own table; the list refuses
    // drags from other components.
    return { juce::var (description), &list.getTable(), position };
}

/** A multi as a reply or file can carry it: good checksum, values no control can show. */
Bytes multiBeyondTheControls()
{
    // Each part takes 16 bytes, so byte b of part p is at p * 16 + b.
    auto multi = SimulatedLumo::initialMulti (9);
    multi[0 * 16 + multipart::midiChannel] = 20; // "Off" but not 16
    multi[1 * 16 + multipart::lowKey] = 100;     // low above high
    multi[1 * 16 + multipart::highKey] = 40;
    // Transpose is stored with 24 added (36 shows +12), so 60 would be +36.
    multi[2 * 16 + multipart::transpose] = 60;   // beyond +24
    multi[2 * 16 + multipart::output] = 7;       // no such line output
    multi[3 * 16 + multipart::output] = 2;
    // Switches start on, so this turns one of part 4's switches off.
    multi[4 * 16 + multipart::firstSwitch + 2] = 0;
    return multi;
}
} // namespace

// Attaching -----------------------------------------------------------------------------------

TEST (MultiEditorPage, AttachesWhenBuiltShowingTheEditMultiAndItsCommitStateAndDetachesWhenGone)
{
    MultiSimulatorRig f;
    EditHistory history;
    MultiEdits edits { f.store, history };
    ScriptedInteraction interaction;
    // Transpose is stored with 24 added, so 36 is shown as +12 below.
    f.store.setPartValue (5, multipart::transpose, 36);
    f.rig.settle();
    // The traffic from setting the value is cleared, so the check below sees only what the page
    // sends.
    f.rig.simulator.clearReceived();

    {
        MultiEditorPage page (edits, interaction);
        EXPECT_TRUE (f.store.hasView());
        // The commit button follows the store's modified state from the moment the page is built.
        EXPECT_TRUE (page.getCommitButton().isEnabled()) << "the edit multi was modified before the page came";
        EXPECT_EQ (page.getStrip (5).getSlider (multipart::transpose).getValue(), 12.0);
        EXPECT_EQ (shownText (page.getStrip (6).getSlider (multipart::midiChannel)), "7");
        drainMessageQueue();
        f.rig.settle();
        EXPECT_TRUE (f.rig.simulator.getReceivedFrames().empty()) << "showing the edit multi sends nothing";
    }
    // Destroying the page detaches it from the store.
    EXPECT_FALSE (f.store.hasView());

    // Choosing a stored multi for editing leaves the edit multi unmodified, so the new page's
    // commit button starts disabled.
    f.store.selectMultiForEditing (0);
    MultiEditorPage page (edits, interaction);
    EXPECT_FALSE (page.getCommitButton().isEnabled());
    EXPECT_EQ (f.rig.simulator.getMalformedCount(), 0) << f.malformed();
}

// Editing the parts ---------------------------------------------------------------------------

TEST (MultiEditorPage, EveryControlSendsItsByteOfItsPart)
{
    struct Case
    {
        int part, byte;
        // Pan and centredValue are stored with 64 added (-10 becomes 54, 20 becomes 84) and
        // transpose with 24 (-12 becomes 12).
        double control; // slider value, or the button's value (radio) / ignored (switch)
        int stored;
    };
    const Case cases[] = {
        { 0, multipart::midiChannel, 16, 16 },   { 7, multipart::level, 90, 90 },
        { 3, multipart::pan, -10, 54 },          { 2, multipart::patchBank, 3, 3 },
        { 5, multipart::patchNumber, 100, 100 }, { 1, multipart::transpose, -12, 12 },
        { 6, multipart::centredValue, 20, 84 },  { 4, multipart::lowKey, 36, 36 },
        { 4, multipart::highKey, 96, 96 },       { 2, multipart::output, 3, 3 },
        { 0, multipart::firstSwitch + 2, 0, 0 }, { 7, multipart::firstSwitch + 5, 0, 0 },
    };

    PageRig r;
    EXPECT_FALSE (r.page->getCommitButton().isEnabled());
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "part " << c.part << " byte " << c.byte);
        r.clearReceived();
        auto& strip = r.strip (c.part);
        // The line output is set through its radio button, a switch by a click that turns it off,
        // and everything else by the slider.
        if (c.byte == multipart::output)
            r.click (strip.getLineOutputButton ((int) c.control));
        else if (c.byte >= multipart::firstSwitch)
            r.click (strip.getSwitch (c.byte)); // every switch starts on
        else
            strip.getSlider (c.byte).setValue (c.control, juce::sendNotificationSync);
        r.settle();

        // Exactly one part-change message goes out for each control.
        EXPECT_EQ (r.received(), std::vector<Bytes> { r.partChange (c.part, c.byte, c.stored) });
        EXPECT_EQ (r.store().getEditMulti().get (c.part, c.byte), c.stored);
        // The simulator's edit multi holds the byte at part * 16 + byte.
        EXPECT_EQ (r.f.rig.simulator.getEditMulti()[(size_t) (c.part * 16 + c.byte)], c.stored);
        EXPECT_TRUE (r.page->getCommitButton().isEnabled());
    }
    // After output 3 is chosen for part 2, only that radio button of the part is lit.
    EXPECT_TRUE (r.strip (2).getLineOutputButton (3).getToggleState());
    EXPECT_FALSE (r.strip (2).getLineOutputButton (0).getToggleState());
}

TEST (MultiEditorPage, RefusesALowAboveTheHighAndAHighBelowTheLowAndSendsNothing)
{
    PageRig r;
    auto& strip = r.strip (3);
    auto& low = strip.getSlider (multipart::lowKey);
    auto& high = strip.getSlider (multipart::highKey);
    low.setValue (48, juce::sendNotificationSync);
    high.setValue (72, juce::sendNotificationSync);
    r.settle();
    r.clearReceived();

    // 73 is above the high end of 72, and 47 below the low end of 48, so both are refused.
    low.setValue (73, juce::sendNotificationSync);  // above the high end
    high.setValue (47, juce::sendNotificationSync); // below the low end
    r.settle();
    EXPECT_TRUE (r.received().empty());
    EXPECT_EQ (r.store().getEditMulti().get (3, multipart::lowKey), 48);
    EXPECT_EQ (r.store().getEditMulti().get (3, multipart::highKey), 72);
    // The slider returns to the stored value rather than keeping the refused one.
    EXPECT_EQ (low.getValue(), 48.0) << "a refused value goes back to what is stored";
    EXPECT_EQ (high.getValue(), 72.0);

    // A drag up to the high end and past it stops at the high end.
    for (double v : { 60.0, 72.0, 80.0, 90.0 })
        low.setValue (v, juce::sendNotificationSync);
    r.settle();
    // 60 and 72 are sent; 80 and 90 lie above the high end, so they are refused and the low end
    // stays at 72.
    EXPECT_EQ (r.received(), (std::vector<Bytes> { r.partChange (3, multipart::lowKey, 60), r.partChange (3, multipart::lowKey, 72) }));
    EXPECT_EQ (low.getValue(), 72.0);
    // 72 is shown as a note name, spaces included as given.
    EXPECT_EQ (shownText (low), "C5  ");
    EXPECT_EQ (r.store().getEditMulti().get (3, multipart::lowKey), 72);
}

// Showing a selected multi ----------------------------------------------------------------------

TEST (MultiEditorPage, SelectingAMultiWithValuesBeyondTheControlsSendsOnlyTheSelectionAndKeepsItUnmodified)
{
    PageRig r;
    const auto multi = multiBeyondTheControls();
    // The multi is put in the simulator's bank and fetched, so the store holds it as the synth
    // would reply.
    r.f.rig.simulator.setMulti (9, multi);
    r.fetchBank();
    r.clearReceived();

    // The controls clamp values they cannot show, but this must not send part changes nor mark the
    // multi modified.
    r.select (9);

    // The selection's own message only: the multi goes to the synthesizer's edit multi.
    EXPECT_EQ (r.received(), std::vector<Bytes> { sysex::multiDump (17, sysex::editMultiBank, 0, multi.data()) });
    // The store keeps the bytes as they came, beyond the controls' ranges too.
    EXPECT_EQ (toBytes (r.store().getEditMulti()), multi);
    EXPECT_EQ (r.f.rig.simulator.getEditMulti(), multi);
    EXPECT_FALSE (r.store().isModified());
    EXPECT_FALSE (r.page->getCommitButton().isEnabled());

    // Values beyond a control's range show at its end.
    EXPECT_EQ (shownText (r.strip (0).getSlider (multipart::midiChannel)), "Off");
    EXPECT_EQ (r.strip (1).getSlider (multipart::lowKey).getValue(), 100.0);
    EXPECT_EQ (r.strip (1).getSlider (multipart::highKey).getValue(), 40.0);
    // Stored 60 would be +36, so the slider stops at its end, +24.
    EXPECT_EQ (r.strip (2).getSlider (multipart::transpose).getValue(), 24.0);
    EXPECT_FALSE (r.strip (4).getSwitch (multipart::firstSwitch + 2).getToggleState());
    EXPECT_TRUE (r.strip (4).getSwitch (multipart::firstSwitch + 3).getToggleState());

    // Nothing was changed behind the user's back, so the next selection asks nothing.
    r.clearReceived();
    // With nothing modified, selecting another multi asks no question and sends only its dump.
    r.select (10);
    EXPECT_TRUE (r.interaction.pending.empty());
    EXPECT_EQ (r.interaction.asked.size(), 1u) << "only the Get was asked";
    EXPECT_EQ (r.store().getEditMulti(), r.store().getMulti (10));
    EXPECT_EQ (r.received().size(), 1u);
}

TEST (MultiEditorPage, ALineOutputAboveThreeFromAReplyLightsNoButton)
{
    PageRig r;
    r.f.rig.simulator.setMulti (9, multiBeyondTheControls());
    r.fetchBank();
    r.select (9);

    for (int k = 0; k < MultiPartStrip::numLineOutputs; ++k)
    {
        // Part 2 stores output 7, so none of its four buttons lights; part 3 stores 2, so its
        // button 2 lights.
        EXPECT_FALSE (r.strip (2).getLineOutputButton (k).getToggleState()) << k;
        EXPECT_EQ (r.strip (3).getLineOutputButton (k).getToggleState(), k == 2) << k;
    }
    EXPECT_EQ (r.strip (2).getLineOutput().buttons.size(), 4u);
    // The store keeps 7, even though no button shows it.
    EXPECT_EQ (r.store().getEditMulti().get (2, multipart::output), 7);

    // The user can still choose an output for that part.
    r.clearReceived();
    r.click (r.strip (2).getLineOutputButton (1));
    r.settle();
    EXPECT_EQ (r.received(), std::vector<Bytes> { r.partChange (2, multipart::output, 1) });
    EXPECT_TRUE (r.strip (2).getLineOutputButton (1).getToggleState());
}

// The list --------------------------------------------------------------------------------------

TEST (MultiEditorPage, AFullGetShowsAllNamesInTheList)
{
    PageRig r;
    // Before any Get the list shows "Unknown" for each name.
    for (int n : { 0, 127 })
        EXPECT_EQ (r.list().cellText (n, MultiBankList::nameColumn), "Unknown");

    r.click (r.page->getGetButton());
    ASSERT_EQ (r.interaction.asked.size(), 1u);
    EXPECT_EQ (r.interaction.asked[0].title, "Get Multis from Lumo");
    EXPECT_EQ (r.interaction.asked[0].message,
               "This will overwrite all the Editor Multis.\nMIDI Out from Lumo must be connected and selected.\n\nOK to proceed?");
    EXPECT_EQ (r.interaction.asked[0].okText, "Yes, replace Editor Multis");
    // Nothing is sent while the question is still open.
    EXPECT_TRUE (r.received().empty()) << "nothing before the user agrees";
    r.interaction.answer (true);
    r.settle();

    // One request for each of the 128 multis.
    EXPECT_EQ (r.f.rig.simulator.countReceived (sysex::command::multiRequest), 128);
    for (int n = 0; n < 128; ++n)
    {
        EXPECT_EQ (r.list().cellText (n, MultiBankList::numberColumn), juce::String (n));
        EXPECT_EQ (r.list().cellText (n, MultiBankList::nameColumn), simName (n)) << n;
    }
    EXPECT_EQ (r.list().getTable().getHeader().getColumnName (MultiBankList::nameColumn), "Part 0 Patch Name");
    // A Get refreshes the bank only; the edit multi stays as it was.
    EXPECT_EQ (r.store().getEditMulti(), InitMulti) << "a fetch leaves the edit multi alone";
}

TEST (MultiEditorPage, CancelKeepsTheEditedMultiAndOkTakesTheRowSelectedThen)
{
    PageRig r;
    r.fetchBank();
    r.select (2);
    r.strip (0).getSlider (multipart::level).setValue (99, juce::sendNotificationSync);
    auto edited = r.store().getEditMulti();
    ASSERT_TRUE (r.store().isModified());

    // With the multi modified, a new selection asks before anything is replaced.
    r.select (5);
    ASSERT_EQ (r.interaction.pending.size(), 1u);
    EXPECT_EQ (r.interaction.asked.back().title, "Overwrite Changes?");
    EXPECT_EQ (r.interaction.asked.back().message,
               "Your current Mult has unsaved changes.\nSelecting a new Multi for editing will lose these changes.\n\nOK to proceed?");
    r.clearReceived();
    r.interaction.answer (false);
    r.settle();
    EXPECT_EQ (r.store().getEditMulti(), edited);
    EXPECT_TRUE (r.store().isModified());
    EXPECT_TRUE (r.page->getCommitButton().isEnabled());
    // After Cancel the list still highlights row 5, though the edit multi is not row 5's.
    EXPECT_EQ (r.list().getSelectedRow(), 5);
    EXPECT_EQ (r.strip (0).getSlider (multipart::level).getValue(), 99.0);
    EXPECT_TRUE (r.received().empty());

    // Another row is clicked while the question is open: OK takes the row selected then.
    r.select (6);
    r.select (8);
    r.interaction.answer (true);
    r.settle();
    EXPECT_EQ (r.store().getEditMulti(), r.store().getMulti (8));
    EXPECT_FALSE (r.store().isModified());
    EXPECT_FALSE (r.page->getCommitButton().isEnabled());
    // Level 127 is the value of row 8's multi, so the strips show the new edit multi.
    EXPECT_EQ (r.strip (0).getSlider (multipart::level).getValue(), 127.0);
    r.interaction.answer (false);
}

// With the mouse, as a user works the list: a press selects its row at once, but it may become
// a drag of that row, so the row is chosen (and an edited multi's question asked) only when the
// press ends without one.
TEST (MultiEditorPage, WithEditsPendingARowCanBeDraggedAndAClickAsksOnlyOnRelease)
{
    PageRig r;
    r.fetchBank();
    r.select (2);
    r.strip (1).getSlider (multipart::transpose).setValue (-7, juce::sendNotificationSync);
    r.settle();
    const auto edited = r.store().getEditMulti();
    ASSERT_TRUE (r.store().isModified());

    DesktopMouse mouse (*r.page);
    auto& list = r.list();
    const auto dragged = r.store().getMulti (3);

    // Row 3 pressed and dragged onto row 8: it moves, and lands in slot 7.
    mouse.press (list, rowArea (list, 3).getCentre());
    EXPECT_TRUE (r.interaction.pending.empty());
    EXPECT_EQ (list.getSelectedRow(), 3);
    mouse.moveTo (list, rowArea (list, 8).getCentre());
    EXPECT_TRUE (r.interaction.pending.empty());
    mouse.release();
    r.settle();
    // A move onto row 8 lands in slot 7, because taking slot 3 out moves every later slot up by
    // one.
    EXPECT_EQ (r.store().getMulti (7), dragged);
    EXPECT_EQ (r.store().multiName (7), simName (3));
    EXPECT_EQ (list.getSelectedRow(), 7);

    // Selecting the slot it landed in chooses that slot, which asks first; Cancel keeps the edits.
    ASSERT_EQ (r.interaction.pending.size(), 1u);
    EXPECT_EQ (r.interaction.pending.front().question.title, "Overwrite Changes?");
    r.interaction.answer (false);
    EXPECT_EQ (r.store().getEditMulti(), edited);

    // A click on row 10 asks when the button comes up, and only then.
    mouse.press (list, rowArea (list, 10).getCentre());
    EXPECT_TRUE (r.interaction.pending.empty());
    mouse.release();
    ASSERT_EQ (r.interaction.pending.size(), 1u);
    r.clearReceived();
    r.interaction.answer (true);
    r.settle();
    EXPECT_EQ (r.store().getEditMulti(), r.store().getMulti (10));
    // OK sends multi 10 to the synth's edit multi as a single dump.
    EXPECT_EQ (r.received(), std::vector<Bytes> { sysex::multiDump (17, sysex::editMultiBank, 0, toBytes (r.store().getMulti (10)).data()) });

    // Without edits a click chooses its row at once when it ends.
    mouse.click (list, rowArea (list, 12).getCentre());
    r.settle();
    EXPECT_TRUE (r.interaction.pending.empty());
    EXPECT_EQ (r.store().getEditMulti(), r.store().getMulti (12));
}

// The strips show the edit multi, which need not be the highlighted row's (after a cancelled
// question, or once the slot changed under it); clicking a selected row does nothing, so a double
// click or Return on a row always chooses it.
TEST (MultiEditorPage, ADoubleClickOrReturnOnARowAlwaysChoosesIt)
{
    enum class Gesture
    {
        doubleClick,
        returnKey
    };
    enum class OutOfStep
    {
        cancelledQuestion,
        deletedSlot
    };
    for (auto gesture : { Gesture::doubleClick, Gesture::returnKey })
    {
        for (auto outOfStep : { OutOfStep::cancelledQuestion, OutOfStep::deletedSlot })
        {
            // Each gesture is tried with both ways the highlight and the edit multi can come
            // apart.
            SCOPED_TRACE (testing::Message() << (gesture == Gesture::doubleClick ? "double click" : "Return") << ", "
                                             << (outOfStep == OutOfStep::cancelledQuestion ? "cancelled question" : "deleted slot"));
            PageRig r;
            r.fetchBank();
            DesktopMouse mouse (*r.page);
            auto& list = r.list();
            r.select (4);
            r.strip (0).getSlider (multipart::level).setValue (33, juce::sendNotificationSync);
            r.settle();
            const auto edited = r.store().getEditMulti();

            if (outOfStep == OutOfStep::cancelledQuestion)
            {
                // Cancelling leaves row 9 highlighted while the edited multi is still row 4's.
                r.select (9);
                ASSERT_TRUE (r.interaction.answer (false));
            }
            else
            {
                // Delete clears slot 4 to InitMulti while row 4 stays highlighted, so the edit
                // multi no longer matches its slot.
                r.click (r.page->getDeleteButton());
                r.settle();
                ASSERT_EQ (r.store().getMulti (4), InitMulti);
            }
            const int row = list.getSelectedRow();
            ASSERT_EQ (r.store().getEditMulti(), edited);

            // A plain click on the highlighted row changes nothing.
            mouse.click (list, rowArea (list, row).getCentre());
            r.settle();
            EXPECT_TRUE (r.interaction.pending.empty());
            EXPECT_EQ (r.store().getEditMulti(), edited);

            if (gesture == Gesture::doubleClick)
                mouse.doubleClick (list, rowArea (list, row).getCentre());
            else
                list.getTable().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
            ASSERT_FALSE (r.interaction.pending.empty());
            EXPECT_EQ (r.interaction.pending.front().question.title, "Overwrite Changes?");
            // Answers OK to every open question; answer returns false once none is left.
            while (r.interaction.answer (true))
                ;
            r.settle();
            EXPECT_EQ (r.store().getEditMulti(), r.store().getMulti (row));
            EXPECT_FALSE (r.store().isModified());
        }
    }
}

TEST (MultiEditorPage, DraggingRowThreeOntoRowSevenMovesItOrWithCtrlCopiesIt)
{
    struct Case
    {
        bool ctrl;
        int landsIn;
    };
    // A move onto row 7 lands in slot 6, since taking slot 3 out moves the later slots up; a copy
    // lands in slot 7 itself.
    for (const auto& c : { Case { false, 6 }, Case { true, 7 } })
    {
        SCOPED_TRACE (c.ctrl ? "copy" : "move");
        PageRig r;
        r.fetchBank();
        r.select (3);
        const auto dragged = r.store().getMulti (3);
        const auto before4 = r.store().getMulti (4);
        r.interaction.ctrlDown = c.ctrl;

        auto& list = r.list();
        const auto target = rowArea (list, 7);
        ASSERT_FALSE (target.isEmpty());
        // The drag carries row 3 as text and is dropped at the centre of row 7.
        auto drag = dragOf (list, "3", target.getCentre());
        EXPECT_TRUE (list.isInterestedInDragSource (drag));
        list.itemDragEnter (drag);
        EXPECT_EQ (list.getDropRow(), 7);

        // The red mark: a bar at the row's top for a move, the whole row for a copy.
        const auto image = renderComponent (list);
        // The marker covers the top of the target row in both cases; the check four pixels in from
        // the right at mid-height tells the whole-row copy mark from the move's bar.
        EXPECT_EQ (image.getPixelAt (target.getX() + 4, target.getY()), juce::Colour (banktable::dropMarkerColour));
        EXPECT_EQ (image.getPixelAt (target.getRight() - 4, target.getCentreY()) == juce::Colour (banktable::dropMarkerColour), c.ctrl);

        r.clearReceived();
        list.itemDropped (drag);
        r.settle();
        // The drop clears the marked row, -1 meaning none.
        EXPECT_EQ (list.getDropRow(), -1);

        EXPECT_EQ (r.store().getMulti (c.landsIn), dragged);
        EXPECT_EQ (r.store().multiName (c.landsIn), simName (3));
        EXPECT_EQ (list.getSelectedRow(), c.landsIn);
        if (c.ctrl)
        {
            EXPECT_EQ (r.store().getMulti (3), dragged);
        }
        else
        {
            // After the move slot 3 holds what was slot 4, and slot 5 holds what was slot 6.
            EXPECT_EQ (r.store().getMulti (3), before4);
            EXPECT_EQ (r.store().multiName (5), simName (6));
        }
        // The slot selected after the drop is the edit multi, and the synthesizer's.
        EXPECT_EQ (r.store().getEditMulti(), dragged);
        // Choosing the landed slot sends it to the synth as a single dump.
        EXPECT_EQ (r.received(), std::vector<Bytes> { sysex::multiDump (17, sysex::editMultiBank, 0, dragged.data()) });
    }
}

TEST (MultiEditorPage, ADropAtTheRowsPixelsLandsOnThatRowBelowTheHeaderAlsoWhenScrolled)
{
    PageRig r;
    r.fetchBank();
    auto& list = r.list();
    auto& table = list.getTable();
    ASSERT_GT (table.getHeaderHeight(), 0);
    ASSERT_TRUE (table.getHeader().isVisible());

    // The second pass scrolls 10 rows and 7 pixels, so a row is cut off at the top and row hits
    // must allow for both the scroll and the header.
    for (int scroll : { 0, 10 * table.getRowHeight() + 7 })
    {
        table.getViewport()->setViewPosition (0, scroll);
        SCOPED_TRACE (testing::Message() << "scrolled " << scroll);
        // With a scroll of 10 row heights plus 7 pixels this gives 11, the first row to check.
        const int firstShown = scroll / table.getRowHeight() + 1;
        for (int k : { firstShown, firstShown + 1, firstShown + 6, firstShown + 20 })
        {
            const auto area = rowArea (list, k);
            ASSERT_FALSE (area.isEmpty()) << k;
            // The top-left pixel, the centre and the last pixel inside the row all map to k.
            EXPECT_EQ (list.rowAt (area.getTopLeft()), k);
            EXPECT_EQ (list.rowAt (area.getCentre()), k);
            EXPECT_EQ (list.rowAt (area.getBottomRight() - juce::Point<int> (1, 1)), k);
        }

        // Ctrl-drop row 0 on row k: slot k becomes a copy of slot 0.
        const int k = firstShown + 6;
        r.interaction.ctrlDown = true;
        list.itemDropped (dragOf (list, "0", rowArea (list, k).getCentre()));
        r.settle();
        EXPECT_EQ (r.store().getMulti (k), r.store().getMulti (0));
        EXPECT_EQ (list.getSelectedRow(), k);
    }

    // Over the header, or beside the table, there is no row: nothing moves and the selection goes.
    const auto before = r.store().getMulti (1);
    // In the list's coordinates: the table's top-left corner plus half the header's height.
    const auto overHeader = table.getPosition() + juce::Point<int> (20, table.getHeaderHeight() / 2);
    EXPECT_EQ (list.rowAt (overHeader), -1);
    EXPECT_EQ (list.rowAt ({ table.getRight() + 1, table.getY() + 100 }), -1);
    r.interaction.ctrlDown = false;
    list.itemDropped (dragOf (list, "1", overHeader));
    // A drop where there is no row clears the selection and moves nothing.
    EXPECT_EQ (list.getSelectedRow(), -1);
    EXPECT_EQ (r.store().getMulti (1), before);

    // Rows from anywhere else are not multis.
    juce::Component stranger;
    // A drag from any component other than the list's table is refused.
    EXPECT_FALSE (list.isInterestedInDragSource ({ juce::var ("1"), &stranger, overHeader }));
}

// The bank buttons ------------------------------------------------------------------------------

TEST (MultiEditorPage, DeleteClearsTheSelectedSlotAndWithCtrlRemovesIt)
{
    PageRig r;
    r.fetchBank();
    // The bank is copied before any delete, to compare the slots after.
    multibankfile::Bank before;
    for (int n = 0; n < 128; ++n)
        before[(size_t) n] = r.store().getMulti (n);

    // No selection: nothing happens.
    r.clearReceived();
    // With no row selected, Delete sends nothing.
    r.click (r.page->getDeleteButton());
    EXPECT_TRUE (r.received().empty());

    r.select (10);
    r.interaction.ctrlDown = true;
    r.click (r.page->getDeleteButton());
    r.settle();
    // Ctrl-Delete removes slot 10: slots 11 to 127 move down one place and slot 127 becomes
    // InitMulti.
    for (int n = 10; n < 127; ++n)
        EXPECT_EQ (r.store().getMulti (n), before[(size_t) n + 1]) << n;
    EXPECT_EQ (r.store().getMulti (127), InitMulti);
    EXPECT_EQ (r.store().getMulti (9), before[9]);
    EXPECT_EQ (r.list().cellText (10, MultiBankList::nameColumn), simName (11));

    r.select (20);
    r.interaction.ctrlDown = false;
    r.click (r.page->getDeleteButton());
    r.settle();
    // A plain Delete clears slot 20 to InitMulti and moves nothing; slot 21 holds before[22]
    // because of the earlier removal.
    EXPECT_EQ (r.store().getMulti (20), InitMulti);
    EXPECT_EQ (r.store().getMulti (21), before[22]);
    EXPECT_EQ (r.list().cellText (20, MultiBankList::nameColumn), "Sim A000");
}

TEST (MultiEditorPage, CommitStoresTheEditMultiInTheSelectedSlot)
{
    PageRig r;
    r.fetchBank();

    // Without a selected row there is nowhere to commit to.
    r.strip (0).getSlider (multipart::level).setValue (50, juce::sendNotificationSync);
    r.settle();
    r.clearReceived();
    // With no row selected, Commit sends nothing and the edit stays modified.
    r.click (r.page->getCommitButton());
    r.settle();
    EXPECT_TRUE (r.received().empty());
    EXPECT_TRUE (r.store().isModified());
    for (int n = 0; n < 128; ++n)
        EXPECT_EQ (toBytes (r.store().getMulti (n)), SimulatedLumo::initialMulti (n)) << n;

    r.select (3);
    // The level edit above is pending, so selecting row 3 asks first; OK replaces the edit multi
    // with slot 3.
    ASSERT_TRUE (r.interaction.answer (true));
    ASSERT_EQ (r.store().getEditMulti(), r.store().getMulti (3));
    r.strip (0).getSlider (multipart::patchNumber).setValue (9, juce::sendNotificationSync);
    r.select (40); // asks; cancelled: the edit goes to slot 40
    r.interaction.answer (false);
    ASSERT_TRUE (r.page->getCommitButton().isEnabled());
    // onClick is called directly, with no drain, so the check below sees row 40 before its name
    // reply arrives.
    r.page->getCommitButton().onClick(); // the name reply is not in yet
    // The edit goes to slot 40, the selected row, and not back to slot 3, where it came from.
    EXPECT_EQ (r.store().getMulti (40), r.store().getEditMulti());
    EXPECT_EQ (r.list().cellText (40, MultiBankList::nameColumn), "Unknown");
    EXPECT_FALSE (r.page->getCommitButton().isEnabled());
    EXPECT_NE (r.store().getMulti (3), r.store().getEditMulti());
    r.settle();
    // Once the reply has arrived, row 40 shows its name.
    EXPECT_EQ (r.list().cellText (40, MultiBankList::nameColumn), "Sim D009");
}

TEST (MultiEditorPage, PutSendsTheWholeBankOnceConfirmed)
{
    PageRig r;
    auto file = juce::File::createTempFile (".syx");
    const auto bank = distinctBank (4);
    const auto content = multibankfile::serialise (bank, 17);
    ASSERT_TRUE (file.replaceWithData (content.data(), content.size()));
    r.interaction.filesToOpen.push_back (file);
    // A distinct bank is loaded from a file first, so the sent dumps can be told from the
    // simulator's own bank.
    r.click (r.page->getLoadButton());
    r.settle();

    r.click (r.page->getPutButton());
    ASSERT_EQ (r.interaction.asked.size(), 1u);
    EXPECT_EQ (r.interaction.asked[0].title, "Put all Multis to Lumo");
    EXPECT_EQ (r.interaction.asked[0].message, "This will overwrite all Multis on Lumo.\n\nPlease confirm you want to overwrite these Multis.");
    EXPECT_EQ (r.interaction.asked[0].okText, "Yes, overwrite Lumo Multis");
    r.clearReceived();
    // Declining sends nothing.
    r.interaction.answer (false);
    r.settle();
    EXPECT_TRUE (r.received().empty());

    r.click (r.page->getPutButton());
    r.interaction.answer (true);
    r.settle();
    // One dump for each of the 128 slots, each carrying the loaded multi.
    EXPECT_EQ (r.f.rig.simulator.countReceived (sysex::command::multiDump), 128);
    for (int n = 0; n < 128; ++n)
        EXPECT_EQ (r.f.rig.simulator.getMulti (n), toBytes (bank[(size_t) n])) << n;
    file.deleteFile();
}

TEST (MultiEditorPage, ADroppedFileLoadsLikeTheLoadButton)
{
    auto file = juce::File::createTempFile (".syx");
    const auto bank = distinctBank (2);
    const auto content = multibankfile::serialise (bank, 17);
    ASSERT_TRUE (file.replaceWithData (content.data(), content.size()));

    std::vector<std::vector<Bytes>> traffic;
    for (bool dropped : { true, false })
    {
        SCOPED_TRACE (dropped ? "dropped" : "load button");
        PageRig r;
        r.clearReceived();
        if (dropped)
        {
            EXPECT_TRUE (r.page->isInterestedInFileDrag ({ file.getFullPathName() }));
            // A drop goes the same way as the Load button; the traffic of both is compared at the
            // end.
            r.page->filesDropped ({ file.getFullPathName() }, 600, 400);
        }
        else
        {
            r.interaction.filesToOpen.push_back (file);
            r.click (r.page->getLoadButton());
            EXPECT_EQ (r.interaction.openTitles, std::vector<juce::String> { "Choose Lumo SysEx Multi file to open" });
        }
        r.settle();

        for (int n = 0; n < 128; ++n)
        {
            EXPECT_EQ (r.store().getMulti (n), bank[(size_t) n]) << n;
            EXPECT_EQ (r.list().cellText (n, MultiBankList::nameColumn), simName (n)) << n;
        }
        // After a load the page asks the synth for each of the 128 names.
        EXPECT_EQ (r.f.rig.simulator.countReceived (sysex::command::multiNameRequest), 128);
        // Loading a bank leaves the edit multi alone.
        EXPECT_EQ (r.store().getEditMulti(), InitMulti);
        traffic.push_back (r.received());
    }
    EXPECT_EQ (traffic[0], traffic[1]);

    // A chooser left without a file loads nothing.
    PageRig r;
    // No file is queued for the chooser, so it returns none and nothing is loaded or sent.
    r.click (r.page->getLoadButton());
    r.settle();
    EXPECT_TRUE (r.received().empty());
    file.deleteFile();
}

TEST (MultiEditorPage, SaveWritesTheBankToTheChosenFile)
{
    PageRig r;
    r.fetchBank();
    auto file = juce::File::createTempFile (".syx");
    r.interaction.filesToSave.push_back (file);
    r.click (r.page->getSaveButton());
    EXPECT_EQ (r.interaction.saveTitles, std::vector<juce::String> { "Choose a file to save Editor Multis to" });

    multibankfile::Bank bank;
    for (int n = 0; n < 128; ++n)
        bank[(size_t) n] = r.store().getMulti (n);
    juce::MemoryBlock written;
    ASSERT_TRUE (file.loadFileAsData (written));
    // The saved file must hold exactly the bank as the store has it, serialised as the loader
    // reads it.
    const auto expected = multibankfile::serialise (bank, 17);
    EXPECT_EQ (Bytes (static_cast<const Byte*> (written.getData()), static_cast<const Byte*> (written.getData()) + written.getSize()), expected);
    file.deleteFile();
}

TEST (MultiEditorPage, ButtonsCarryTheirTextsAndTooltips)
{
    PageRig r;
    struct Case
    {
        juce::TextButton& button;
        const char* text;
        const char* tooltip;
    };
    auto& p = *r.page;
    const Case cases[] = {
        { p.getLoadButton(), "Load Multi Bank", "Load Editor Multi Bank" },
        { p.getSaveButton(), "Save Multi Bank", "Save Editor Multi Bank" },
        { p.getGetButton(), "Get Multi Bank from Synth", "Get Multi Bank from Lumo" },
        { p.getPutButton(), "Put Multi Bank to Synth", "Put Editor Multi Bank to Lumo" },
        { p.getCommitButton(), "Commit Changes", "Commit edits to the currently selected Multi.\nThis doesn't need to be the original Multi." },
        { p.getDeleteButton(), "Delete Multi", "Delete Multi - hold CTRL to delete and remove Multi" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (c.button.getButtonText(), c.text);
        EXPECT_EQ (c.button.getTooltip(), c.tooltip);
    }

    const char* captions[] = { "MIDI Chan", "Patch Bank", "Patch Num", "Low Range", "Up Range", "Transpose", "Final Level", "Post-FX Pan" };
    const int bytes[] = { multipart::midiChannel, multipart::patchBank, multipart::patchNumber, multipart::lowKey,
                          multipart::highKey, multipart::transpose, multipart::level, multipart::pan };
    for (size_t i = 0; i < std::size (bytes); ++i)
        EXPECT_EQ (r.strip (0).getCaption (bytes[i]).getText(), captions[i]);
    EXPECT_EQ (r.strip (0).getLineOutput().caption.getText(), "Line Output");
    juce::StringArray switchTexts;
    for (int b = multipart::firstSwitch; b < multipart::firstSwitch + multipart::numSwitches; ++b)
        switchTexts.add (r.strip (0).getSwitch (b).getButtonText());
    // Only presence is checked, not the order of the switches.
    for (const char* given : { "MIDI Receive", "Program", "FX Enables", "MDFX/Phaser", "EQ/Formant" })
        EXPECT_TRUE (switchTexts.contains (given)) << given;
}

// Layout ----------------------------------------------------------------------------------------

TEST (MultiEditorPage, EightStripsFitThePageAtTheOpeningSizeWithoutOverlapping)
{
    PageRig r;
    auto& page = *r.page;
    ASSERT_EQ (page.getBounds(), juce::Rectangle<int> (0, 0, openingPageWidth, openingPageHeight));
    // The list runs from y 112 down to the 28-pixel band at the bottom that holds the Delete
    // button.
    EXPECT_EQ (page.getList().getBounds(), juce::Rectangle<int> (0, 112, 240, openingPageHeight - 112 - 28));
    EXPECT_EQ (page.getDeleteButton().getBounds(), juce::Rectangle<int> (8, openingPageHeight - 28, 224, 20));

    std::vector<juce::Component*> topLevel;
    for (auto* child : page.getChildren())
    {
        EXPECT_TRUE (page.getLocalBounds().contains (child->getBounds())) << child->getName();
        topLevel.push_back (child);
    }
    // Every pair of top-level children is compared for overlap.
    for (size_t i = 0; i < topLevel.size(); ++i)
        for (size_t j = i + 1; j < topLevel.size(); ++j)
            EXPECT_FALSE (topLevel[i]->getBounds().intersects (topLevel[j]->getBounds())) << i << " and " << j;

    for (int part = 0; part < MultiEditorPage::numParts; ++part)
    {
        auto& strip = page.getStrip (part);
        EXPECT_EQ (strip.getFrame().getText(), "Part " + juce::String (part + 1));
        EXPECT_GE (strip.getHeight(), MultiPartStrip::minimumHeight());
        if (part > 0)
        {
            // Each strip begins right of where the one before it ends.
            EXPECT_GT (strip.getX(), page.getStrip (part - 1).getRight()) << "part 1 first, left to right";
        }

        // Inside a strip: every control within it, none over another, and wide enough to read.
        std::vector<juce::Component*> controls;
        for (auto* child : strip.getChildren())
            if (child != &strip.getFrame())
                controls.push_back (child);
        for (size_t i = 0; i < controls.size(); ++i)
        {
            // reduced (2) keeps the controls clear of the frame's border.
            EXPECT_TRUE (strip.getFrame().getBounds().reduced (2).contains (controls[i]->getBounds())) << part << ": " << i;
            EXPECT_GE (controls[i]->getWidth(), 50) << part << ": " << i;
            EXPECT_GE (controls[i]->getHeight(), 16) << part << ": " << i;
            for (size_t j = i + 1; j < controls.size(); ++j)
                EXPECT_FALSE (controls[i]->getBounds().intersects (controls[j]->getBounds())) << part << ": " << i << " and " << j;
        }
    }
}

TEST (MultiEditorPage, RendersTheFetchedBankAndASelectedMulti)
{
    PageRig r;
    r.fetchBank();
    auto multi = SimulatedLumo::initialMulti (5);
    multi[1 * 16 + multipart::level] = 96;
    multi[1 * 16 + multipart::pan] = 40;
    multi[1 * 16 + multipart::output] = 1;
    multi[2 * 16 + multipart::transpose] = 12;
    multi[2 * 16 + multipart::lowKey] = 36;
    multi[2 * 16 + multipart::highKey] = 59;
    multi[3 * 16 + multipart::midiChannel] = 16;
    multi[3 * 16 + multipart::firstSwitch + 3] = 0;
    r.f.rig.simulator.setMulti (5, multi);
    // The bank is fetched again so the store holds the changed multi 5 before it is selected.
    r.click (r.page->getGetButton());
    r.interaction.answer (true);
    r.settle();
    r.select (5);
    // A pending edit enables the commit button, so the screenshot shows that state too.
    r.strip (0).getSlider (multipart::patchNumber).setValue (12, juce::sendNotificationSync);
    r.settle();

    const auto image = renderComponent (*r.page);
    EXPECT_TRUE (showsMoreThanOneColour (image));
    saveScreenshot (image, "multi-editor");
}
