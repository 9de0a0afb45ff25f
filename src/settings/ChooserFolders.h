#pragma once

#include <juce_core/juce_core.h>

namespace lumo
{
/** Where each of the program's file and folder choosers was last used, so that it opens there
    again. A chooser is named by a short key of its own (see `chooser` in UserInteraction.h). */
class ChooserFolders
{
public:
    virtual ~ChooserFolders() = default;

    /** The folder the chooser last chose in, when it still exists; otherwise none (File()). */
    virtual juce::File lastFolder (const juce::String& chooser) const = 0;

    virtual void rememberFolder (const juce::String& chooser, const juce::File& folder) = 0;
};
} // namespace lumo
