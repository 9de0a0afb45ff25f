/*
 * Builds and lays out the modulation matrix pages. The shared constructor creates, for each of
 * three slots, a group, the source list and, per route, a caption, a destination list and a
 * horizontal amount slider, all bound to indices from sourceIndex, destinationIndex and
 * amountIndex. It keeps pointers to them in slots so that resized can place them. The two derived
 * pages pass their first slot number and the button's tooltip, then call attachToStore once the
 * base has built every control.
 */
#include "views/ModMatEditorPages.h"

#include "store/ModulationRoutes.h"

namespace lumo
{
namespace
{
    // One framed band per slot, top to bottom: the source on the left, then one row per route
    // with its caption, destination list and amount slider; the clean button below the bands.
    constexpr int margin = 4;
    // Three route rows at rowPitch from firstRowTop end at 42 + 60 + 24 = 126, inside the
    // 136-pixel band; bandPitch leaves 8 pixels between bands.
    constexpr int bandHeight = 136, bandPitch = bandHeight + 8;
    constexpr int captionTop = 20, firstRowTop = 42, rowPitch = 30, rowHeight = 24;
    constexpr int sourceLeft = 14, sourceWidth = 210;
    // destinationCaptionLeft is 14 + 210 + 14 = 238 and destinationLeft is 238 + 136 + 4 = 378.
    constexpr int destinationCaptionLeft = sourceLeft + sourceWidth + 14, destinationCaptionWidth = 136;
    constexpr int destinationLeft = destinationCaptionLeft + destinationCaptionWidth + 4, destinationWidth = 236;
    constexpr int amountGap = 12, amountTextWidth = 44;
    constexpr int cleanWidth = 150, cleanHeight = 26;
} // namespace

ModulationMatrixPage::ModulationMatrixPage (PatchEdits& s, PatchViewSlot viewSlot, int first, const juce::String& cleanTooltip)
    : SynthesisEditorPage (s, viewSlot), firstSlot (first)
{
    using namespace modulation;

    for (int i = 0; i < slotsPerPage; ++i)
    {
        // The index helpers take the matrix's own slot number (firstSlot to firstSlot + 2), not
        // the page's 0-based i.
        const int slotNumber = firstSlot + i;
        auto& c = slots[(size_t) i];
        c.group = &controls.addGroup ("Modulation Matrix Slot " + juce::String (slotNumber));
        c.sourceCaption = &controls.addLabel ("Source Agent", juce::Justification::centredLeft);
        c.source = &controls.list (sourceIndex (slotNumber));
        c.amountsCaption = &controls.addLabel ("Destination Amounts", juce::Justification::centredLeft);
        for (int route = 1; route <= routesPerSlot; ++route)
        {
            // route counts from 1 for captions and index helpers, while the arrays use r, counted
            // from 0.
            const auto r = (size_t) route - 1;
            c.destinationCaptions[r] = &controls.addLabel ("Destination Agent " + juce::String (route), juce::Justification::centredRight);
            c.destinations[r] = &controls.list (destinationIndex (slotNumber, route));
            auto& amount = controls.slider (amountIndex (slotNumber, route));
            amount.setSliderStyle (juce::Slider::LinearHorizontal);
            amount.setTextBoxStyle (juce::Slider::TextBoxRight, false, amountTextWidth, rowHeight);
            c.amounts[r] = &amount;
        }
    }

    cleanButton.setButtonText ("Clean All Routes");
    cleanButton.setTooltip (cleanTooltip);
    // Cleans every route of the matrix through PatchEdits, not only the slots on this page.
    cleanButton.onClick = [this] { edits.cleanAllRoutes(); };
    addAndMakeVisible (cleanButton);

    setSize (790, 500);
}

void ModulationMatrixPage::resized()
{
    // amountLeft is 378 + 236 + 12 = 626, so sliders take whatever width is left to the right of
    // the destination lists.
    const int amountLeft = destinationLeft + destinationWidth + amountGap;
    // At the initial 790 pixels: 790 - 4 - 10 - 626 = 150. The width never drops below 84, which
    // keeps some slider beside the 44-pixel text box.
    const int amountWidth = juce::jmax (amountTextWidth + 40, getWidth() - margin - 10 - amountLeft);

    for (int i = 0; i < slotsPerPage; ++i)
    {
        const auto& c = slots[(size_t) i];
        const int top = margin + i * bandPitch;
        c.group->setBounds (margin, top, getWidth() - 2 * margin, bandHeight);

        c.sourceCaption->setBounds (sourceLeft, top + captionTop, sourceWidth, rowHeight);
        c.source->setBounds (sourceLeft, top + firstRowTop, sourceWidth, rowHeight);
        c.amountsCaption->setBounds (amountLeft, top + captionTop, amountWidth, rowHeight);

        for (int r = 0; r < routesPerSlot; ++r)
        {
            const int y = top + firstRowTop + r * rowPitch;
            c.destinationCaptions[(size_t) r]->setBounds (destinationCaptionLeft, y, destinationCaptionWidth, rowHeight);
            c.destinations[(size_t) r]->setBounds (destinationLeft, y, destinationWidth, rowHeight);
            c.amounts[(size_t) r]->setBounds (amountLeft, y, amountWidth, rowHeight);
        }
    }

    // Right-aligned below the three bands, at y = 4 + 3 × 144 = 436.
    cleanButton.setBounds (getWidth() - margin - cleanWidth, margin + slotsPerPage * bandPitch, cleanWidth, cleanHeight);
}

ModMat123EditorPage::ModMat123EditorPage (PatchEdits& s)
    : ModulationMatrixPage (s, PatchViewSlot::modMat123EditorPage, 1, "Removes gaps and compacts routes")
{
    attachToStore();
}

ModMat456EditorPage::ModMat456EditorPage (PatchEdits& s)
    : ModulationMatrixPage (s, PatchViewSlot::modMat456EditorPage, 4, "Removes gaps and compacts routes.\nThese may get moved to slots 1-3.")
{
    attachToStore();
}
} // namespace lumo
