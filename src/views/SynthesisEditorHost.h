#pragma once

#include "history/PatchEdits.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace lumo
{
/** The page host inside the patch page that holds the synthesis editor pages, one tab each:
    "Oscillators", "Filters & Amp", "Envelopes", "LFOs", "ModMat 1-3", "ModMat 4-6",
    "EQ, Dist & Delay", "Phaser, Chorus, Rev", "Arpeggiator". The pages attach to the
    sound store when built and leave it when the host deletes them. */
class SynthesisEditorHost final : public juce::TabbedComponent
{
public:
    explicit SynthesisEditorHost (PatchEdits& edits);
    ~SynthesisEditorHost() override;

private:
    void addPage (const juce::String& caption, juce::Component* page);
};
} // namespace lumo
