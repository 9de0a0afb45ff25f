#pragma once

#include "history/PatchEdits.h"
#include "views/UserInteraction.h"

#include <functional>

namespace lumo
{
/** Loading another patch into the edit buffer, as the bank lists and the library do it: at
    once, or after "Overwrite Changes?" when the edit buffer holds unsaved changes. `load` runs
    later in that case, only on OK; it checks that what it needs still exists. */
void replaceEditBufferAfterAsking (const PatchEdits& edits, UserInteraction& interaction, std::function<void()> load);
} // namespace lumo
