/*
 * A bank combo box whose items read "Bank X" plus a tab and "(RAM)" or "(Flash ROM)", with item
 * ids one above the zero-based bank. A private look and feel splits each text at the tab and draws
 * the two parts as columns in both the menu and the closed box.
 */
#include "views/TargetBankSelector.h"

namespace lumo
{
/** Draws "left\tright" as two columns: in the menu, the right part where shortcut keys go; in
    the closed box, right-aligned before the arrow. */
class TargetBankSelector::TabStopLook final : public juce::LookAndFeel_V4
{
public:
    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override
    {
        // Text without a tab leaves the right part empty, and then the menu's own shortcut text is
        // drawn as usual.
        auto [left, right] = splitAtTab (text);
        juce::LookAndFeel_V4::drawPopupMenuItem (g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu, left,
                                                 right.isNotEmpty() ? right : shortcutKeyText, icon, textColour);
    }

    void drawLabel (juce::Graphics& g, juce::Label& label) override
    {
        auto [left, right] = splitAtTab (label.getText());
        // Text with no tab, or a label being edited, falls back to default drawing.
        if (right.isEmpty() || label.isBeingEdited())
            return juce::LookAndFeel_V4::drawLabel (g, label);

        g.fillAll (label.findColour (juce::Label::backgroundColourId));
        const auto alpha = label.isEnabled() ? 1.0f : 0.5f;
        g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha));
        g.setFont (getLabelFont (label));
        const auto area = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());
        g.drawText (right, area, juce::Justification::centredRight, true);
        // The left part is given the width that remains after the right part and an 8-pixel gap,
        // so long text is clipped instead of overlapping.
        const auto rightWidth = g.getCurrentFont().getStringWidth (right) + 8;
        g.drawText (left, area.withTrimmedRight (rightWidth), juce::Justification::centredLeft, true);
    }
};

TargetBankSelector::TargetBankSelector() : look (std::make_unique<TabStopLook>())
{
    // The look is owned by this box and set before items are added.
    setLookAndFeel (look.get());
    // Ids start at 1 because a ComboBox uses id 0 for no selection.
    for (int bank = 0; bank < numBanks; ++bank)
        addItem (itemText (bank), bank + 1);
}

// The look is cleared in the destructor body, before the look member is destroyed, so the box
// never refers to a deleted look.
TargetBankSelector::~TargetBankSelector() { setLookAndFeel (nullptr); }

juce::String TargetBankSelector::itemText (int bank)
{
    // Put together rather than printf-formatted: on Windows, JUCE formats with the wide printf,
    // which reads a "%s" argument as UTF-16.
    return "Bank " + juce::String::charToString ((juce::juce_wchar) ('A' + bank)) + "\t(" + (isRamBank (bank) ? "RAM" : "Flash ROM") + ")";
}

std::pair<juce::String, juce::String> TargetBankSelector::splitAtTab (const juce::String& text)
{
    // Only the first tab splits the text. For example, "Bank A\t(RAM)" gives "Bank A" and "(RAM)".
    const auto tab = text.indexOfChar ('\t');
    if (tab < 0)
        return { text, {} };
    return { text.substring (0, tab), text.substring (tab + 1) };
}
} // namespace lumo
