/*
 * Loads another patch into the edit buffer at once when nothing is unsaved. Otherwise it asks
 * first and hands load over as the OK action.
 */
#include "views/EditBufferChoice.h"

namespace lumo
{
void replaceEditBufferAfterAsking (const PatchEdits& edits, UserInteraction& interaction, std::function<void()> load)
{
    // Without unsaved changes, load runs before this function returns.
    if (! edits.hasUnsavedChanges())
        return load();

    interaction.askOkCancel ({ "Overwrite Changes?",
                               "Your current Patch has unsaved changes.\nSelecting a new Patch for editing will lose these changes.\n\nOK to proceed?",
                               {},
                               {} },
                             std::move (load));
}
} // namespace lumo
