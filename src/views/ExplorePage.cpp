// The Explore page: its operations, the chosen sounds, the morph pad and evolution, laid out.

#include "views/ExplorePage.h"

#include "common/BankLetter.h"

namespace lumo
{
namespace
{
    // Column positions: operations on the left, the morph pad from padX, the evolution panel from
    // evolveX; paint draws a divider 8 pixels left of the pad and of the panel.
    constexpr int leftX = 8, leftWidth = 420;
    constexpr int padX = 440, padSize = 380;
    constexpr int evolveX = 836;
    // The Compare button's colour while it is toggled on.
    constexpr juce::uint32 compareColour = 0xFFE8A33D;

    // Builds a horizontal slider with whole-number steps and a text box on its right; the value is
    // set without notification, so no callback fires during construction.
    void setUpPercent (juce::Slider& slider, int minimum, int maximum, int value, const juce::String& suffix)
    {
        slider.setSliderStyle (juce::Slider::LinearHorizontal);
        slider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 64, 20);
        slider.setRange (minimum, maximum, 1);
        slider.setValue (value, juce::dontSendNotification);
        slider.setTextValueSuffix (suffix);
    }
} // namespace

ExplorePage::ExplorePage (ExploreEdits& e, ExploreLibrarySounds* sounds, std::function<std::vector<library::SoundId>()> selection)
    : explore (e),
      librarySounds (sounds),
      librarySelection (std::move (selection)),
      historyButtons (e.getEdits().getHistory()),
      picker (e.getEdits().getStore())
{
    // Every caption is added and made visible; only the headings get the bold font.
    auto caption = [this] (juce::Label& label, const juce::String& text, bool bold) {
        label.setText (text, juce::dontSendNotification);
        if (bold)
            label.setFont (juce::Font (14.0f, juce::Font::bold));
        addAndMakeVisible (label);
    };
    caption (operationsCaption, "Change the patch being edited", true);
    caption (amountLabel, "Amount", false);
    caption (variationsLabel, "Variations into", false);
    caption (firstLabel, "from slot", false);
    caption (countLabel, "how many", false);
    caption (morphCaption, "Morph between the four sounds", true);
    morphHelp.setText ("Choose four sounds, then drag the point: each sound counts the more, the closer the point is to its "
                       "corner, and choices come from the nearest corner. Lumo follows as fast as the MIDI link allows; one drag "
                       "is one step of Undo.",
                       juce::dontSendNotification);
    morphHelp.setJustificationType (juce::Justification::topLeft);
    morphHelp.setColour (juce::Label::textColourId, juce::Colours::white.withAlpha (0.75f));
    addAndMakeVisible (morphHelp);
    locksLabel.setJustificationType (juce::Justification::topLeft);
    locksLabel.setColour (juce::Label::textColourId, juce::Colours::white.withAlpha (0.75f));
    addAndMakeVisible (locksLabel);
    status.setColour (juce::Label::outlineColourId, juce::Colours::grey.withAlpha (0.4f));
    addAndMakeVisible (status);

    // Amount starts at 30 within the range allowed for operations; perform reads the slider again
    // at each request.
    setUpPercent (amount, explore::minimumAmount, explore::maximumAmount, 30, " %");
    amount.setTooltip ("How far the operations go: Randomise moves each parameter by up to this share of its range; Nudge and Merge go this share of the way");
    addAndMakeVisible (amount);

    randomiseButton.setButtonText ("Randomise");
    randomiseButton.setTooltip ("Moves every parameter that is not locked by a random step; choices change with the amount as their chance");
    randomiseButton.onClick = [this] { randomise(); };
    nudgeTowardButton.setButtonText ("Nudge Toward");
    nudgeTowardButton.setTooltip ("Moves the patch toward the chosen sounds (up to four) by the amount");
    nudgeTowardButton.onClick = [this] { nudge (true); };
    nudgeAwayButton.setButtonText ("Nudge Away");
    nudgeAwayButton.setTooltip ("Moves the patch away from the chosen sounds by the amount");
    nudgeAwayButton.onClick = [this] { nudge (false); };
    mergeButton.setButtonText ("Merge");
    mergeButton.setTooltip ("Mixes the patch with the first chosen sound: 0 % keeps the patch, 100 % takes the sound's unlocked values");
    mergeButton.onClick = [this] { mergeWithFirst(); };
    againButton.setButtonText (againText);
    againButton.setTooltip ("Repeats the last operation with the same settings and a new random seed");
    againButton.onClick = [this] { again(); };
    variationsButton.setButtonText ("Make Variations");
    variationsButton.setTooltip ("Fills the slots with variations of the patch being edited, randomised by the amount and numbered after it (\"Warm Pad v017\")");
    variationsButton.onClick = [this] { makeVariations(); };
    compareButton.setButtonText ("Compare");
    compareButton.setTooltip ("Plays the patch as it was when chosen; click again to return to your edits");
    // The toggle state drives comparing. compareChanged sets the toggle back without notification
    // when comparing changes elsewhere, so the two do not call each other in a loop.
    compareButton.setClickingTogglesState (true);
    compareButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (compareColour));
    compareButton.onClick = [this] { explore.getEdits().getCompare().setComparing (compareButton.getToggleState()); };
    for (auto* b : { &randomiseButton, &nudgeTowardButton, &nudgeAwayButton, &mergeButton, &againButton, &variationsButton, &compareButton })
        addAndMakeVisible (b);

    // Bank items get id bank + 1, because a ComboBox id of 0 means nothing is selected;
    // makeVariations subtracts the one again.
    for (int bank = 0; bank < SoundStore::numBanks; ++bank)
        variationBank.addItem ("Editor Bank " + bankLetter (bank), bank + 1);
    // Id 2 selects the second editor bank by default.
    variationBank.setSelectedId (2, juce::dontSendNotification);
    addAndMakeVisible (variationBank);
    // The first slot is 0-based, while the count runs from 1 to the number of slots and starts at
    // 16.
    setUpPercent (variationFirst, 0, SoundStore::numSlots - 1, 0, {});
    setUpPercent (variationCount, 1, SoundStore::numSlots, 16, {});
    addAndMakeVisible (variationFirst);
    addAndMakeVisible (variationCount);
    addAndMakeVisible (historyButtons);

    picker.onChange = [this] { soundsChanged(); };
    picker.onAddLibrarySelection = [this] {
        if (librarySounds == nullptr || ! librarySelection)
            return say ("The library is not available.");
        const auto ids = librarySelection();
        if (ids.empty())
            return say ("Select sounds on the Library page first.");
        // Asks only for as many sounds as the picker has room left for.
        librarySounds->read (ids, ExploreSoundPicker::maximumSounds - (int) picker.getSounds().size(),
                             [this, alive = alive] (std::vector<ExploreSound> read) {
                                 if (*alive)
                                     picker.add (read);
                             });
    };
    addAndMakeVisible (picker);
    addAndMakeVisible (morphPad);

    evolvePanel.parentsForStart = [this] {
        // The patch being edited comes first, so it counts most, followed by the picked sounds;
        // start drops any parents beyond the maximum.
        std::vector<ExploreSound> parents { explore.editBuffer() };
        for (const auto& s : picker.getSounds())
            parents.push_back (s);
        return parents;
    };
    evolvePanel.onBreedFromFavourites = [this] {
        if (librarySounds == nullptr)
            return say ("The library is not available.");
        // Each click gets a fresh seed, so each click gives another choice among the favourites.
        librarySounds->readFavourites (explore::maximumParents, explore.freshSeedForOthers(), [this, alive = alive] (std::vector<ExploreSound> read) {
            if (! *alive)
                return;
            if (read.empty())
                return say ("The library has no favourites yet: mark some sounds as favourites on the Library page.");
            if (evolution.start (read))
            {
                // After a successful start, the panel shows the new generation and chooses the
                // first candidate.
                evolvePanel.showGeneration();
                evolvePanel.chooseCandidate (0, false);
            }
        });
    };
    evolvePanel.onStatus = [this] (const juce::String& text) { say (text); };
    addAndMakeVisible (evolvePanel);

    setWantsKeyboardFocus (true);
    setSize (1262, 760);
    // Brings the morph corners, the buttons, the locks label and the Compare toggle in line with
    // the current state. It then listens for compare changes; the destructor removes that
    // listener.
    soundsChanged();
    showLocks();
    explore.getEdits().getCompare().addListener (*this);
    compareChanged (explore.getEdits().getCompare().isComparing());
}

ExplorePage::~ExplorePage()
{
    *alive = false;
    explore.getEdits().getCompare().removeListener (*this);
}

void ExplorePage::setPlayAction (std::function<void()> action) { evolvePanel.setPlayAction (std::move (action)); }

void ExplorePage::compareChanged (bool comparing) { compareButton.setToggleState (comparing, juce::dontSendNotification); }

// Operations ------------------------------------------------------------------------------------------

void ExplorePage::perform (ExploreRequest request)
{
    // Any audition ends first, so Lumo plays the edit buffer again before the operation changes
    // it.
    evolution.endAudition();
    // The amount is read at the moment of the request and overrides whatever the caller set.
    request.amountPercent = (int) amount.getValue();
    // On failure only the status text changes; the buttons keep their state.
    if (! explore.perform (request))
        return say ("Choose a sound to work with first (from an editor bank or the library).");
    // The status names the operation and the seed it used, in hexadecimal.
    say (ExploreEdits::describe (*explore.getLastRequest()) + "  (seed " + juce::String::toHexString ((juce::int64) explore.getLastSeed()) + ")");
    updateButtons();
    if (request.operation == ExploreOperation::variations)
        picker.refreshBankRows();
}

namespace
{
    // Returns a request with only the operation set; callers fill in the rest, and perform adds
    // the amount.
    ExploreRequest requestFor (ExploreOperation operation)
    {
        ExploreRequest request;
        request.operation = operation;
        return request;
    }
} // namespace

void ExplorePage::randomise() { perform (requestFor (ExploreOperation::randomise)); }

void ExplorePage::nudge (bool toward)
{
    auto request = requestFor (toward ? ExploreOperation::nudgeToward : ExploreOperation::nudgeAway);
    // Every picked sound goes along, not only the first.
    request.others = picker.getSounds();
    perform (request);
}

void ExplorePage::mergeWithFirst()
{
    auto request = requestFor (ExploreOperation::merge);
    // Merge takes only the first picked sound; with none picked, others stays empty.
    if (! picker.getSounds().empty())
        request.others = { picker.getSounds().front() };
    perform (request);
}

void ExplorePage::makeVariations()
{
    auto request = requestFor (ExploreOperation::variations);
    // Converts the combo id back to a 0-based bank, e.g. id 2 gives bank 1.
    request.bank = variationBank.getSelectedId() - 1;
    request.firstSlot = (int) variationFirst.getValue();
    request.count = (int) variationCount.getValue();
    perform (request);
}

void ExplorePage::again()
{
    evolution.endAudition();
    // The amount slider is not read here; the repeat uses what ExploreEdits kept of the last
    // request.
    if (! explore.again())
        return;
    say (ExploreEdits::describe (*explore.getLastRequest()) + " again  (seed " + juce::String::toHexString ((juce::int64) explore.getLastSeed()) + ")");
    if (explore.getLastRequest()->operation == ExploreOperation::variations)
        picker.refreshBankRows();
}

void ExplorePage::soundsChanged()
{
    const auto& sounds = picker.getSounds();
    // The morph corners are set only when exactly four sounds are picked; otherwise the earlier
    // corners stay while the pad refreshes.
    if (sounds.size() == (size_t) explore::numMorphCorners)
        explore.setMorphCorners ({ sounds[0], sounds[1], sounds[2], sounds[3] });
    morphPad.cornersChanged();
    updateButtons();
}

void ExplorePage::updateButtons()
{
    // Nudge and Merge need at least one picked sound; Again needs an earlier request.
    const bool any = ! picker.getSounds().empty();
    nudgeTowardButton.setEnabled (any);
    nudgeAwayButton.setEnabled (any);
    mergeButton.setEnabled (any);
    againButton.setEnabled (explore.getLastRequest().has_value());
}

void ExplorePage::say (const juce::String& text) { status.setText (text, juce::dontSendNotification); }

void ExplorePage::showLocks()
{
    const auto names = juce::StringArray::fromLines (explore.getLocks().toText().trim());
    // Each line of the lock set's text counts as one locked parameter, and a blank text counts as
    // zero.
    const int count = explore.getLocks().toText().trim().isEmpty() ? 0 : names.size();
    locksLabel.setText (juce::String (count) + (count == 1 ? " parameter is" : " parameters are")
                            + " locked: the operations leave them as they are. A right click on a control of the Patch Editor "
                              "page or its editor pages locks or unlocks it.",
                        juce::dontSendNotification);
}

void ExplorePage::visibilityChanged()
{
    // The locks label is refreshed whenever the page is shown or hidden; showing also refreshes
    // the bank rows, and hiding ends any audition.
    showLocks();
    if (isShowing())
        picker.refreshBankRows();
    else
        evolution.endAudition(); // Lumo plays the patch being edited again
}

// Keys go to the evolution panel, whose return value says whether the key was used.
bool ExplorePage::keyPressed (const juce::KeyPress& key) { return evolvePanel.keyPressed (key); }

// Layout ----------------------------------------------------------------------------------------------

void ExplorePage::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::grey.withAlpha (0.35f));
    // Each divider stops 40 pixels above the bottom, clear of the status line.
    g.drawVerticalLine (padX - 8, 8.0f, (float) getHeight() - 40.0f);
    g.drawVerticalLine (evolveX - 8, 8.0f, (float) getHeight() - 40.0f);
}

void ExplorePage::resized()
{
    // Rows stack by advancing y by each row's height plus a gap.
    int y = 8;
    operationsCaption.setBounds (leftX, y, leftWidth, 20);
    y += 24;
    amountLabel.setBounds (leftX, y, 60, 24);
    amount.setBounds (leftX + 64, y, leftWidth - 64, 24);
    y += 30;
    // Three buttons share the width with two 4-pixel gaps: (420 - 8) / 3 = 137 pixels each.
    const int third = (leftWidth - 8) / 3;
    randomiseButton.setBounds (leftX, y, third, 26);
    nudgeTowardButton.setBounds (leftX + third + 4, y, third, 26);
    nudgeAwayButton.setBounds (leftX + 2 * (third + 4), y, third, 26);
    y += 30;
    mergeButton.setBounds (leftX, y, third, 26);
    againButton.setBounds (leftX + third + 4, y, third, 26);
    compareButton.setBounds (leftX + 2 * (third + 4), y, third, 26);
    y += 36;
    variationsLabel.setBounds (leftX, y, 100, 24);
    variationBank.setBounds (leftX + 104, y, 150, 24);
    variationsButton.setBounds (leftX + 262, y, leftWidth - 262, 24);
    y += 28;
    firstLabel.setBounds (leftX, y, 70, 24);
    // Each half holds a 70-pixel label and its slider. The first slider is 4 pixels narrower, so
    // it spans x 78 to 214 and the second label starts at 218.
    variationFirst.setBounds (leftX + 70, y, leftWidth / 2 - 74, 24);
    countLabel.setBounds (leftX + leftWidth / 2, y, 70, 24);
    variationCount.setBounds (leftX + leftWidth / 2 + 70, y, leftWidth / 2 - 70, 24);
    y += 36;
    historyButtons.setBounds (leftX, y, 224, 22);
    y += 32;
    picker.setBounds (leftX, y, leftWidth, 170);

    morphCaption.setBounds (padX, 8, padSize, 20);
    morphPad.setBounds (padX, 30, padSize, padSize);
    morphHelp.setBounds (padX, 30 + padSize + 8, padSize, 72);

    // Placed 12 pixels under the picker, so this must come after the picker's bounds are set.
    locksLabel.setBounds (leftX, picker.getBottom() + 12, leftWidth, 54);
    // The evolution panel takes the remaining width: 1262 - 836 - 8 = 418 pixels at the default
    // size.
    evolvePanel.setBounds (evolveX, 8, getWidth() - evolveX - 8, 400);
    // The status line spans the page's width, inset by leftX on both sides, with its top 32 pixels
    // above the bottom edge.
    status.setBounds (leftX, getHeight() - 32, getWidth() - 2 * leftX, 24);
}
} // namespace lumo
