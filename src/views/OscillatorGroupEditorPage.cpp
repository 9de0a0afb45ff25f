#include "views/OscillatorGroupEditorPage.h"

#include "catalogue/NameTables.h"
#include "catalogue/ValueDisplaySliders.h"
#include "views/ControlLayout.h"

namespace lumo
{
namespace
{
    struct KnobSpec
    {
        int index;
        const char* caption;
    };

    // Group 1's knobs in the order they stand, first row then the second; slider 30 has a
    // fixed place of its own. The caption of index 7 follows the auxiliary oscillator's mode.
    constexpr int coarseTune1 = 20, auxLevel = 7, subLevel1 = 30, fmAmount = 32, subDetune1 = 27;
    constexpr KnobSpec group1Row[] = { { coarseTune1, "Coarse\nTune" }, { 21, "Sawtooth\nLevel" }, { 23, "Pulse\nLevel" },
                                       { auxLevel, "Aux Osc\nLevel" },  { 22, "Wavetable\nLevel" }, { 24, "Pulse\nWidth" },
                                       { 31, "LFO2 to\nWidth" },        { 25, "LFO1 to\nPitch" } };
    constexpr KnobSpec subLevel1Spec { subLevel1, "Sub Osc\nLevel" };
    // Hard sync switches off the FM from group 2, so the two stand together.
    constexpr KnobSpec fmAmountSpec { fmAmount, "WT2 FM\nAmount" };
    constexpr KnobSpec subDetune1Spec { subDetune1, "Sub Osc\nDetune" };

    // Group 2's knobs in one row; noParameter marks the knob that stands where group 1 has its FM
    // amount, which group 2 has not.
    constexpr int noParameter = -1;
    constexpr KnobSpec group2Row[] = { { 35, "Coarse\nTune" },      { 37, "Sawtooth\nLevel" }, { 39, "Pulse\nLevel" },
                                       { 38, "Wavetable\nLevel" },  { 40, "Pulse\nWidth" },    { 47, "LFO2 to\nWidth" },
                                       { noParameter, "Unused" },   { 46, "Sub Osc\nLevel" },  { 36, "Fine\nTune" },
                                       { 41, "LFO1 to\nPitch" },    { 43, "Sub Osc\nDetune" } };

    constexpr KnobSpec hypersawSpecs[] = { { 9, "Hypersaw\nIntensity" }, { 10, "Hypersaw\nSpread" } };
    constexpr int hardSyncIndex = 48, hypersawSubOscillatorIndex = 49;

    // Sub oscillator: tuning in bits 0-1 (two options per mode), shape in bit 2.
    constexpr int tuningMask = 3, shapeBit = 4;
    const std::vector<RadioOption> tuningOptions { { 0, "-1 Oct" }, { 1, "-2 Oct" }, { 2, "-1 Oct" }, { 3, "-2 Oct" } };
    const std::vector<RadioOption> shapeOptions { { 0, "Sawtooth" }, { 1, "Triangle" } };
    // The radio groups are keyed apart from the parameter: the page packs both into one byte.
    constexpr int tuningKeyBase = 1000, shapeKeyBase = 2000;

    // Geometry. Knobs are 64 wide: the dial is as large as in an 80 x 80 knob (its height
    // decides), and eleven of them fit in one row of a group.
    constexpr float captionFontHeight = 14.0f;
    constexpr int knobWidth = 64, knobHeight = 80, knobPitch = 65;
    constexpr int captionInset = 4, captionTop = 86, captionHeight = 32;
    constexpr int firstRowY = 24, secondRowY = 146;
    constexpr int rowX = 12;

    // Positions the page keeps in both layouts or moves between them.
    const juce::Rectangle<int> group1Normal { 4, 4, 782, 270 }, group1Hypersaw { 4, 4, 412, 156 };
    const juce::Rectangle<int> group2Bounds { 4, 278, 782, 216 };
    constexpr int slider30NormalX = 532, slider30HypersawX = 236;
    // Where both groups' wavetable controls begin, just right of their sub oscillator controls.
    constexpr int waveControlsX = 332;
    constexpr int fixedKnobSize = 80, fixedCaptionWidth = 80;

    void placeKnobs (const std::vector<CaptionedKnob*>& knobs, int x, int y)
    {
        std::vector<juce::Component*> sliders, captions;
        for (auto* knob : knobs)
        {
            sliders.push_back (knob->slider.get());
            captions.push_back (&knob->caption);
        }
        const auto gap = knobPitch - knobWidth;
        placeGrid (sliders, x, y, (int) knobs.size(), knobWidth, knobHeight, gap);
        placeGrid (captions, x - captionInset, y + captionTop, (int) knobs.size(), knobWidth + 2 * captionInset, captionHeight,
                   gap - 2 * captionInset);
    }

    /** Slider 30 and its caption where the layout puts them: 80 x 80 and 80 x 32. */
    void placeFixedKnob (CaptionedKnob& knob, int x)
    {
        knob.slider->setBounds (x, firstRowY, fixedKnobSize, fixedKnobSize);
        knob.caption.setBounds (x - captionInset, firstRowY + captionTop, fixedCaptionWidth, captionHeight);
    }

    /** A switch standing in a knob's cell: the box where the dial's centre is, its caption below. */
    void placeSwitchCell (juce::Component& button, juce::Label& caption, int x, int width)
    {
        constexpr int box = 24;
        button.setBounds (x + (width - box) / 2, firstRowY + 19, box, box);
        caption.setBounds (x - captionInset, firstRowY + captionTop, width + 2 * captionInset, captionHeight);
    }

    // The wavetable's box holds the longest name; the wave number's box a number of up to three
    // digits, with the previous and next buttons before it. Both tracks start at the same place.
    constexpr int wavetableBoxWidth = 104, positionBoxWidth = 48, textBoxHeight = 24;
    constexpr int stepButtonWidth = 26, stepButtonGap = 2;
    static_assert (positionBoxWidth + 2 * (stepButtonWidth + stepButtonGap) == wavetableBoxWidth);

    void styleAsLineSlider (juce::Slider& slider, int boxWidth)
    {
        slider.setSliderStyle (juce::Slider::LinearHorizontal);
        slider.setTextBoxStyle (juce::Slider::TextBoxLeft, false, boxWidth, textBoxHeight);
    }
} // namespace

std::vector<juce::Component*> OscillatorGroupEditorPage::Group::components() const
{
    std::vector<juce::Component*> result { frame, scope.get(), scopeLabel, previous.get(), next.get(), rootModeLabel, subModeLabel };
    for (auto* knob : knobs)
        result.insert (result.end(), { knob->slider.get(), &knob->caption });
    for (auto* knob : { detune, wavetable, position })
        if (knob != nullptr)
            result.insert (result.end(), { knob->slider.get(), &knob->caption });
    for (auto* radio : { tuning, shape })
    {
        for (auto& button : radio->buttons)
            result.push_back (button.get());
        result.push_back (&radio->caption);
    }
    return result;
}

OscillatorGroupEditorPage::OscillatorGroupEditorPage (PatchEdits& s) : SynthesisEditorPage (s, PatchViewSlot::oscillatorGroupEditorPage)
{
    groups[0].subOscillatorIndex = 26;
    groups[0].wavetableIndex = 28;
    groups[0].positionIndex = 29;
    groups[1].subOscillatorIndex = 42;
    groups[1].wavetableIndex = 44;
    groups[1].positionIndex = 45;

    buildGroup1();
    buildHypersawControls();
    buildGroup2();

    // Two-line captions in a 14-point font, without side margins, fit the narrow knob cells.
    std::vector<juce::Label*> captions { &unused->caption, hardSyncLabel, hypersawSubOscillatorLabel };
    for (auto* knob : lookup.allKnobs())
        captions.push_back (&knob->caption);
    for (auto* caption : captions)
    {
        caption->setFont (juce::Font (captionFontHeight));
        caption->setBorderSize ({ 1, 0, 1, 0 });
    }

    setSize (790, 498);
    layOutNormal();
    attachToStore();
}

OscillatorGroupEditorPage::~OscillatorGroupEditorPage() = default;

void OscillatorGroupEditorPage::paint (juce::Graphics& g)
{
    // Opaque, so that the page reads the same wherever it is drawn (in its tab or alone).
    g.fillAll (findColour (juce::ResizableWindow::backgroundColourId));
}

// Building ---------------------------------------------------------------------------------------

void OscillatorGroupEditorPage::buildGroup1()
{
    auto& group = groups[0];
    group.frame = &controls.addGroup ("Oscillator Group 1");

    auto addKnob = [this, &group] (const KnobSpec& spec) -> CaptionedKnob& {
        auto& knob = lookup.add (spec.index, controls.knob (spec.index, spec.caption));
        group.knobs.push_back (&knob);
        return knob;
    };
    for (const auto& spec : group1Row)
        addKnob (spec);
    addKnob (fmAmountSpec);
    addKnob (subLevel1Spec);

    hardSync = &controls.toggle (hardSyncIndex, {});
    hardSyncLabel = &controls.addLabel ("Hard\nSync", juce::Justification::centredTop);
    controls.attachment (hardSyncIndex).setEditHandler ([this] (int on) { switchHardSync (on != 0); });

    group.detune = &lookup.add (subDetune1Spec.index, controls.knob (subDetune1Spec.index, subDetune1Spec.caption));

    buildSubOscillator (group);
    buildWaveControls (group);
}

void OscillatorGroupEditorPage::buildHypersawControls()
{
    for (size_t i = 0; i < hypersawKnobs.size(); ++i)
    {
        hypersawKnobs[i] = &lookup.add (hypersawSpecs[i].index, controls.knob (hypersawSpecs[i].index, hypersawSpecs[i].caption));
    }
    hypersawSubOscillator = &controls.toggle (hypersawSubOscillatorIndex, {});
    hypersawSubOscillatorLabel = &controls.addLabel ("Hypersaw\nSub Oscillator", juce::Justification::centredTop);
    hypersawSubOscillatorLabel->setMinimumHorizontalScale (0.8f);
}

void OscillatorGroupEditorPage::buildGroup2()
{
    auto& group = groups[1];
    group.frame = &controls.addGroup ("Oscillator Group 2");

    for (const auto& spec : group2Row)
    {
        if (spec.index == noParameter)
        {
            // It stands for nothing the synthesizer has: shown, but greyed out and silent.
            unused = &controls.unboundKnob (spec.caption, { 0.0, 127.0, 1.0 });
            unused->slider->setEnabled (false);
            group.knobs.push_back (unused);
            continue;
        }
        group.knobs.push_back (&lookup.add (spec.index, controls.knob (spec.index, spec.caption)));
    }

    buildSubOscillator (group);
    buildWaveControls (group);
}

void OscillatorGroupEditorPage::buildSubOscillator (Group& group)
{
    const auto tuningKey = tuningKeyBase + group.subOscillatorIndex;
    const auto shapeKey = shapeKeyBase + group.subOscillatorIndex;

    group.tuning = &controls.addRadioGroup (tuningKey, tuningOptions, "Sub Osc Tuning");
    group.rootModeLabel = &controls.addLabel ("Root Mode", juce::Justification::centredLeft);
    group.subModeLabel = &controls.addLabel ("Sub Mode", juce::Justification::centredLeft);
    group.shape = &controls.addRadioGroup (shapeKey, shapeOptions, "Sub Osc Shape");

    controls.attachment (tuningKey).setEditHandler ([this, &group] (int tuning) {
        sendSubOscillator (group, (group.packedSubOscillator & shapeBit) | tuning);
    });
    controls.attachment (shapeKey).setEditHandler ([this, &group] (int shape) {
        sendSubOscillator (group, shape == 0 ? group.packedSubOscillator & tuningMask : group.packedSubOscillator | shapeBit);
    });
}

void OscillatorGroupEditorPage::buildWaveControls (Group& group)
{
    group.wavetable = &lookup.add (group.wavetableIndex, controls.knob<WaveGroupSlider> (group.wavetableIndex, "Wavetable\nGroup"));
    group.position = &lookup.add (group.positionIndex, controls.knob (group.positionIndex, "Wavetable\nNumber"));
    styleAsLineSlider (*group.wavetable->slider, wavetableBoxWidth);
    styleAsLineSlider (*group.position->slider, positionBoxWidth);
    for (auto* knob : { group.wavetable, group.position })
        knob->caption.setJustificationType (juce::Justification::centredRight);
    controls.attachment (group.wavetableIndex).setEditHandler ([this, &group] (int wavetable) { changeWavetable (group, wavetable); });
    controls.attachment (group.positionIndex).setEditHandler ([this, &group] (int position) { changePosition (group, position); });

    group.scope = std::make_unique<WaveScope> (waveSheet);
    addAndMakeVisible (*group.scope);
    group.scopeLabel = &controls.addLabel ("Wave\nScope", juce::Justification::centredRight);
    group.scopeLabel->setFont (juce::Font (captionFontHeight));
    group.scopeLabel->setBorderSize ({ 1, 0, 1, 0 });

    group.previous = std::make_unique<juce::TextButton> ("<", "Previous Wave");
    group.next = std::make_unique<juce::TextButton> (">", "Next Wave");
    const auto number = (int) (&group - groups.data());
    group.previous->onClick = [this, number] { stepWave (number, -1); };
    group.next->onClick = [this, number] { stepWave (number, +1); };
    addAndMakeVisible (*group.previous);
    addAndMakeVisible (*group.next);
}

// Layout -----------------------------------------------------------------------------------------

namespace
{
    /** Tuning options as two rows, root mode and sub mode, with their names on the left. */
    void placeTuning (RadioButtons& tuning, juce::Label& rootMode, juce::Label& subMode, int x, int y)
    {
        constexpr int nameWidth = 78, buttonWidth = 68, rowHeight = 24;
        tuning.caption.setBounds (x, y, nameWidth + 2 * buttonWidth, 18);
        placeGrid ({ &rootMode, &subMode }, x, y + 20, 1, nameWidth, rowHeight);
        placeGrid (buttonsOf (tuning), x + nameWidth + 2, y + 20, 2, buttonWidth, rowHeight);
    }

    /** The wavetable and wave number rows, with the previous and next buttons before the wave
        number, then the scope with its caption, from x up to the group frame's right edge:
        70 high. The tracks take whatever width the rest leaves. */
    void placeWaveControls (CaptionedKnob& wavetable, CaptionedKnob& position, juce::Component& scope, juce::Label& scopeLabel,
                            juce::Component& previous, juce::Component& next, int x, int y)
    {
        constexpr int captionWidth = 66, rowHeight = 32, rowPitch = 36;
        constexpr int scopeLabelWidth = 44, scopeGap = 6;
        const int scopeX = group1Normal.getRight() - 6 - WaveScopeSheet::cellSize;
        const int slidersX = x + captionWidth + 2;
        const int slidersRight = scopeX - scopeLabelWidth - 2 - scopeGap;

        placeGrid ({ &wavetable.caption, &position.caption }, x, y, 1, captionWidth, rowHeight, rowPitch - rowHeight);
        wavetable.slider->setBounds (slidersX, y, slidersRight - slidersX, rowHeight);
        const int positionX = slidersX + 2 * (stepButtonWidth + stepButtonGap);
        position.slider->setBounds (positionX, y + rowPitch, slidersRight - positionX, rowHeight);
        const int buttonY = y + rowPitch + (rowHeight - textBoxHeight) / 2;
        placeGrid ({ &previous, &next }, slidersX, buttonY, 2, stepButtonWidth, textBoxHeight, stepButtonGap);

        scopeLabel.setBounds (scopeX - scopeLabelWidth - 2, y + 19, scopeLabelWidth, 32);
        scope.setBounds (scopeX, y + 11, WaveScopeSheet::cellSize, WaveScopeSheet::cellSize);
    }
} // namespace

void OscillatorGroupEditorPage::layOutNormal()
{
    auto& group1 = groups[0];
    auto& group2 = groups[1];

    // Group 1: eight knobs, slider 30 at its fixed place, the FM amount and hard sync; below,
    // the sub oscillator and the wavetable.
    group1.frame->setBounds (group1Normal);
    std::vector<CaptionedKnob*> firstRow (group1.knobs.begin(), group1.knobs.begin() + (int) std::size (group1Row));
    placeKnobs (firstRow, rowX, firstRowY);
    placeFixedKnob (lookup.knob (subLevel1), slider30NormalX);
    placeKnobs (lookup.knobsOf ({ fmAmount }), slider30NormalX + fixedKnobSize + 8, firstRowY);
    placeSwitchCell (*hardSync, *hardSyncLabel, slider30NormalX + fixedKnobSize + 8 + knobPitch, knobWidth);

    placeKnobs ({ group1.detune }, rowX, secondRowY);
    const int subX = rowX + knobPitch + 15;
    placeTuning (*group1.tuning, *group1.rootModeLabel, *group1.subModeLabel, subX, secondRowY + 4);
    group1.shape->caption.setBounds (subX, secondRowY + 80, 216, 18);
    placeGrid (buttonsOf (*group1.shape), subX, secondRowY + 100, 2, 104, 22, 8);
    placeWaveControls (*group1.wavetable, *group1.position, *group1.scope, *group1.scopeLabel, *group1.previous, *group1.next,
                       waveControlsX, secondRowY + 24);

    // Group 2: its eleven knobs in a row; below, the sub oscillator and the wavetable.
    group2.frame->setBounds (group2Bounds);
    const int y2 = group2Bounds.getY() + firstRowY - 4;
    placeKnobs (group2.knobs, rowX, y2);
    const int lowerY = y2 + captionTop + captionHeight + 4;
    placeTuning (*group2.tuning, *group2.rootModeLabel, *group2.subModeLabel, rowX, lowerY);
    group2.shape->caption.setBounds (rowX + 220, lowerY, 96, 18);
    placeGrid (buttonsOf (*group2.shape), rowX + 220, lowerY + 20, 1, 92, 24, 2);
    placeWaveControls (*group2.wavetable, *group2.position, *group2.scope, *group2.scopeLabel, *group2.previous, *group2.next,
                       waveControlsX, lowerY);
}

void OscillatorGroupEditorPage::layOutHypersaw()
{
    // Coarse tune stays where it is; the hypersaw knobs fill the row up to slider 30, and the
    // sub oscillator switch stands after it.
    const auto coarseRight = rowX + knobPitch;
    placeKnobs ({ hypersawKnobs[0], hypersawKnobs[1] }, coarseRight, firstRowY);
    placeFixedKnob (lookup.knob (subLevel1), slider30HypersawX);
    const auto switchX = slider30HypersawX + fixedKnobSize + 4;
    placeSwitchCell (*hypersawSubOscillator, *hypersawSubOscillatorLabel, switchX, group1Hypersaw.getRight() - switchX - 8);
}

void OscillatorGroupEditorPage::setHypersawLayout (bool on)
{
    hypersawLayout = on;
    auto& group1 = groups[0];
    group1.frame->setText (on ? "Hypersaw Configuration" : "Oscillator Group 1");
    group1.frame->setBounds (on ? group1Hypersaw : group1Normal);

    for (auto* component : group1.components())
        component->setVisible (! on);
    hardSync->setVisible (! on);
    hardSyncLabel->setVisible (! on);
    for (auto* component : groups[1].components())
        component->setVisible (! on);

    // The frame, coarse tune and slider 30 (sub oscillator level) belong to both layouts.
    group1.frame->setVisible (true);
    for (auto* kept : lookup.knobsOf ({ coarseTune1, subLevel1 }))
        kept->setVisible (true);

    for (auto* knob : hypersawKnobs)
        knob->setVisible (on);
    hypersawSubOscillator->setVisible (on);
    hypersawSubOscillatorLabel->setVisible (on);

    if (on)
        layOutHypersaw();
    else
        layOutNormal();
}

void OscillatorGroupEditorPage::setAuxiliaryCaption (bool ringModulator)
{
    lookup.knob (auxLevel).caption.setText (ringModulator ? "Ring Mod\nLevel" : "Noise\nLevel", juce::dontSendNotification);
}

// Showing stored values ----------------------------------------------------------------------------

void OscillatorGroupEditorPage::updateFromParameter (int index, Byte value)
{
    for (auto& group : groups)
    {
        if (index == group.subOscillatorIndex)
            return showSubOscillator (group, sanitiseParameter (index, value));
        if (index == group.wavetableIndex)
            return showWavetable (group, sanitiseParameter (index, value));
        if (index == group.positionIndex)
            return showPosition (group, sanitiseParameter (index, value));
    }
    SynthesisEditorPage::updateFromParameter (index, value);
}

void OscillatorGroupEditorPage::showSubOscillator (Group& group, int packed)
{
    group.packedSubOscillator = packed;
    controls.show (tuningKeyBase + group.subOscillatorIndex, packed & tuningMask);
    controls.show (shapeKeyBase + group.subOscillatorIndex, (packed & shapeBit) != 0 ? 1 : 0);
}

void OscillatorGroupEditorPage::showWavetable (Group& group, int wavetable)
{
    controls.show (group.wavetableIndex, wavetable);
    auto& position = *group.position->slider;
    position.setRange (0.0, WavetableSize()[(size_t) wavetable] - 1.0, 1.0);
    position.setValue (0.0, juce::dontSendNotification);
    showWaveInScope (group, 0);
}

void OscillatorGroupEditorPage::showPosition (Group& group, int position)
{
    // The slider's range stops at the wavetable's last wave; so does the scope, also for a
    // stored position beyond it (the byte allows up to 127).
    controls.show (group.positionIndex, position);
    showWaveInScope (group, position);
}

int OscillatorGroupEditorPage::selectedWavetable (const Group& group) const
{
    return juce::jlimit (0, numWavetables - 1, truncateToInt (group.wavetable->slider->getValue()));
}

void OscillatorGroupEditorPage::showWaveInScope (Group& group, int position)
{
    const auto wavetable = (size_t) selectedWavetable (group);
    const auto last = WavetableSize()[wavetable] - 1;
    group.scope->showWave (WavetableStart()[wavetable] + juce::jlimit (0, last, position));
}

// The user's edits ---------------------------------------------------------------------------------

void OscillatorGroupEditorPage::sendSubOscillator (Group& group, int packed)
{
    group.packedSubOscillator = packed;
    send (group.subOscillatorIndex, packed);
}

void OscillatorGroupEditorPage::changeWavetable (Group& group, int wavetable)
{
    // A new wavetable starts at its first wave, here and on the synthesizer.
    wavetable = juce::jlimit (0, numWavetables - 1, wavetable);
    showWavetable (group, wavetable);
    send (group.wavetableIndex, wavetable);
    send (group.positionIndex, 0);
}

void OscillatorGroupEditorPage::changePosition (Group& group, int position)
{
    showWaveInScope (group, position);
    send (group.positionIndex, position);
}

void OscillatorGroupEditorPage::stepWave (int number, int step)
{
    auto& group = groups[(size_t) number];
    const auto size = WavetableSize()[(size_t) selectedWavetable (group)];
    const auto position = truncateToInt (group.position->slider->getValue());

    auto stepped = position + step;
    if (stepped < 0)
        stepped = size - 1;
    else if (stepped >= size)
        stepped = 0;

    // Stored and sent at once: a reply handled before a later notification of the slider would
    // show the old position again, and that would be sent instead.
    const EditHistory::ScopedStep oneStep (edits.getHistory(), { group.positionIndex });
    controls.show (group.positionIndex, stepped);
    changePosition (group, stepped);
}

void OscillatorGroupEditorPage::switchHardSync (bool on)
{
    send (hardSyncIndex, on ? 1 : 0);
    // Hard sync and FM from group 2 exclude each other: the FM amount goes to 0, stored and sent
    // at once for the same reason as a wave step is.
    if (on && store.getEditBuffer().bytes[(size_t) fmAmount] != 0)
    {
        controls.show (fmAmount, 0);
        send (fmAmount, 0);
    }
}

} // namespace lumo
