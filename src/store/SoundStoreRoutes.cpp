// Tidying the modulation matrix of the edit buffer.

#include "store/ModulationRoutes.h"
#include "store/SoundStore.h"

#include <algorithm>

namespace lumo
{
void SoundStore::cleanAllRoutes()
{
    using namespace modulation;

    Matrix matrix;
    std::copy_n (editBuffer.bytes.begin() + firstIndex, numBytes, matrix.begin());
    const auto cleaned = cleanRoutes (matrix);

    // Every byte goes out, changed or not, so that the synthesizer's matrix is the editor's
    // afterwards even if the two had drifted apart.
    for (int i = 0; i < numBytes; ++i)
        setParameter (firstIndex + i, cleaned[(size_t) i], false);

    refreshViews();
}
} // namespace lumo
