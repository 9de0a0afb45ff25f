// The two modulation matrix pages: which byte each control shows and sends, the lists, and
// the clean button.

#include "PageDriving.h"

#include "views/ModMatEditorPages.h"

#include <set>

using namespace lumo;
using namespace lumo::test;

namespace
{
// Both pages are built on the same rig's edits, so they show one store and send through one
// channel.
struct MatrixPages
{
    EditingRig rig;
    ModMat123EditorPage first { rig.edits };
    ModMat456EditorPage second { rig.edits };

    /** The page showing matrix slots 1-3 (pageNumber 0) or 4-6 (1). */
    ModulationMatrixPage& page (int pageNumber) { return pageNumber == 0 ? (ModulationMatrixPage&) first : second; }
};

} // namespace

TEST (ModMatEditorPages, EachOfThe42ControlsShowsAndSendsItsOwnByte)
{
    // Each slot takes 7 bytes: its source, then three destination and amount pairs.
    MatrixPages p;
    // Counted here rather than taken from the pages, so that a page showing the wrong slots
    // (or one slot's controls bound to another's bytes) fails.
    const int firstIndexOfPage[] = { 105, 126 };
    std::set<int> indicesSeen;

    for (int pageNumber = 0; pageNumber < 2; ++pageNumber)
    {
        for (int slotOnPage = 0; slotOnPage < 3; ++slotOnPage)
        {
            const auto& slot = p.page (pageNumber).getSlot (slotOnPage);
            // Slots are numbered 1 to 6 across both pages; for slot 5 (page 1, place 1) the base
            // is 126 + 7 = 133.
            const int slotNumber = 1 + 3 * pageNumber + slotOnPage;
            const int base = firstIndexOfPage[pageNumber] + 7 * slotOnPage;
            SCOPED_TRACE ("slot " + std::to_string (slotNumber));
            EXPECT_EQ (slot.group->getText(), "Modulation Matrix Slot " + juce::String (slotNumber));

            // Each byte gets a value of its own, so that a control showing another byte fails.
            reportFromSynth (p.rig.store, base, 20 + slotNumber);
            // The synth reported 20 plus the slot number, e.g. 25 for slot 5, and the source list
            // shows that index unchanged.
            EXPECT_EQ (slot.source->getSelectedItemIndex(), 20 + slotNumber);
            slot.source->setSelectedItemIndex (34 - slotNumber, juce::sendNotificationSync);
            // A list choice is sent as its item index to the slot's base byte.
            EXPECT_EQ (takeSentChanges (p.rig), (std::vector<ParameterChange> { { base, 34 - slotNumber } }));
            indicesSeen.insert (base);

            for (int route = 0; route < 3; ++route)
            {
                // For slot 1, route 0, the destination is byte 106 and the amount byte 107.
                const int destinationIndex = base + 1 + 2 * route, amountIndex = base + 2 + 2 * route;
                auto& destination = *slot.destinations[(size_t) route];
                auto& amount = *slot.amounts[(size_t) route];
                EXPECT_EQ (slot.destinationCaptions[(size_t) route]->getText(), "Destination Agent " + juce::String (route + 1));

                // Each destination byte gets its own value, its index less 100, so a list bound to
                // another byte shows the wrong item.
                reportFromSynth (p.rig.store, destinationIndex, destinationIndex - 100);
                EXPECT_EQ (destination.getSelectedItemIndex(), destinationIndex - 100);
                destination.setSelectedItemIndex (destinationIndex - 64, juce::sendNotificationSync);
                EXPECT_EQ (takeSentChanges (p.rig), (std::vector<ParameterChange> { { destinationIndex, destinationIndex - 64 } }));

                reportFromSynth (p.rig.store, amountIndex, amountIndex - 100);
                // An amount is shown as the stored value less 64: byte 107 stores 7 and shows -57.
                EXPECT_EQ (amount.getValue(), amountIndex - 164);
                amount.setValue (amountIndex - 140, juce::sendNotificationSync);
                // Sending adds 64 back: byte 107 set to -33 sends 31.
                EXPECT_EQ (takeSentChanges (p.rig), (std::vector<ParameterChange> { { amountIndex, amountIndex - 76 } }));

                indicesSeen.insert (destinationIndex);
                indicesSeen.insert (amountIndex);
            }
            EXPECT_EQ (slot.sourceCaption->getText(), "Source Agent");
            EXPECT_EQ (slot.amountsCaption->getText(), "Destination Amounts");
        }
    }
    // Two pages of three slots of 7 bytes make 42, and with 105 and 146 as the ends these cover
    // 105 to 146 with no gap.
    EXPECT_EQ (indicesSeen.size(), 42u);
    EXPECT_EQ (*indicesSeen.begin(), 105);
    EXPECT_EQ (*indicesSeen.rbegin(), 146);
}

TEST (ModMatEditorPages, ABytePutsNothingIntoThePageThatDoesNotShowIt)
{
    MatrixPages p;
    // 125 and 126 are the last byte of the first page and the first of the second, so each must
    // reach only its own page.
    reportFromSynth (p.rig.store, 126, 21); // slot 4's source
    reportFromSynth (p.rig.store, 125, 0);  // slot 3's last amount
    EXPECT_EQ (p.second.getSlot (0).source->getSelectedItemIndex(), 21);
    // A stored 0 shows as -64 on an amount slider.
    EXPECT_EQ (p.first.getSlot (2).amounts[2]->getValue(), -64.0);
    for (int s = 0; s < 3; ++s)
    {
        // The other slots stay at their defaults, so neither byte reached a slot it does not
        // belong to.
        EXPECT_EQ (p.first.getSlot (s).source->getSelectedItemIndex(), 0);
        EXPECT_EQ (p.second.getSlot (s).amounts[2]->getValue(), 0.0);
    }
}

TEST (ModMatEditorPages, ListsAndAmountsShowTheStoredValues)
{
    MatrixPages p;
    const auto& slot = p.second.getSlot (1); // slot 5: 133 source, 134/135, 136/137, 138/139
    // Sources run from 0 to 34 and destinations from 0 to 82; a stored value above the list is
    // shown as "-".
    EXPECT_EQ (slot.source->getNumItems(), 35);
    EXPECT_EQ (slot.destinations[0]->getNumItems(), 83);

    struct Case
    {
        int index;
        int stored;
        juce::String listText; // for a list
        double amount;         // for an amount slider
    };
    const Case cases[] = {
        { 133, 0, "-", 0 },
        { 133, 34, "Off velocity (poly)", 0 },
        { 133, 35, "-", 0 }, // above the range: the default, no source
        { 134, 0, "-", 0 },
        { 134, 82, "VOX: Dual Detune", 0 },
        { 134, 26, "F1: Cutoff frequency", 0 },
        { 135, 0, {}, -64 },
        { 135, 64, {}, 0 },
        { 135, 127, {}, 63 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.index) + " = " + std::to_string (c.stored));
        reportFromSynth (p.rig.store, c.index, c.stored);
        // The byte's number decides which control should show it: 133 the source list, 134 the
        // first destination, 135 the first amount.
        if (c.index == 133)
            EXPECT_EQ (slot.source->getText(), c.listText);
        else if (c.index == 134)
            EXPECT_EQ (slot.destinations[0]->getText(), c.listText);
        else
            EXPECT_EQ (slot.amounts[0]->getValue(), c.amount);
    }
    // Values that come from the synth are only shown, so no frame goes out.
    EXPECT_TRUE (p.rig.sentFrames().empty()) << "showing values sends nothing";
}

TEST (ModMatEditorPages, CleanButtonTidiesTheWholeMatrixFromEitherPage)
{
    for (int pageNumber = 0; pageNumber < 2; ++pageNumber)
    {
        MatrixPages p;
        EXPECT_EQ (p.first.getCleanButton().getButtonText(), "Clean All Routes");
        EXPECT_EQ (p.first.getCleanButton().getTooltip(), "Removes gaps and compacts routes");
        EXPECT_EQ (p.second.getCleanButton().getButtonText(), "Clean All Routes");
        EXPECT_EQ (p.second.getCleanButton().getTooltip(), "Removes gaps and compacts routes.\nThese may get moved to slots 1-3.");

        // Slot 5 alone is used, its route in the third place.
        p.rig.store.setParameter (133, 25, true);
        // Route three of slot 5 (bytes 138 and 139) is used while routes one and two are empty, a
        // gap the clean button has to close.
        p.rig.store.setParameter (138, 53, true);
        p.rig.store.setParameter (139, 90, true);
        // The views are refreshed so both pages show the bytes just set before the click.
        p.rig.store.refreshViews();

        // The loop clicks the button on each page in turn; either one must tidy all six slots.
        clickLikeAUser (p.page (pageNumber).getCleanButton());

        const auto changes = takeSentChanges (p.rig);
        // Every byte from 105 to 146 is sent, in order, whichever page was clicked.
        ASSERT_EQ (changes.size(), 42u);
        for (int i = 0; i < 42; ++i)
            EXPECT_EQ (changes[(size_t) i].index, 105 + i);

        const auto& slot1 = p.first.getSlot (0);
        // The route moves to slot 1's first place: source 25, destination 53, and amount 90, which
        // shows as 90 - 64 = 26.
        EXPECT_EQ (slot1.source->getText(), "LFO 1 bipolar (mono, poly)");
        EXPECT_EQ (slot1.destinations[0]->getText(), "LFO1: Rate");
        EXPECT_EQ (slot1.amounts[0]->getValue(), 26.0);
        // Slot 5 is left empty once its route has moved.
        EXPECT_EQ (p.second.getSlot (1).source->getSelectedItemIndex(), 0);
        EXPECT_EQ (p.second.getSlot (1).destinations[2]->getSelectedItemIndex(), 0);
        EXPECT_EQ (p.second.getSlot (1).amounts[2]->getValue(), 0.0);
    }
}
