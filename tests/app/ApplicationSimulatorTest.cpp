// The simulated synthesizer the program offers holds patches a synthesizer could hold.

#include "catalogue/ParameterCatalogue.h"
#include "catalogue/ProgramSimulator.h"
#include "midi/SimulatedLumo.h"
#include "store/PatchRecord.h"

#include <gtest/gtest.h>

using namespace lumo;

TEST (ApplicationSimulator, EveryPatchByteLiesInItsParametersRange)
{
    auto simulator = makeApplicationSimulator();
    for (int bank : { 0, 6, 7, 25 })
        for (int program : { 0, 1, 63, 127 })
        {
            const auto patch = simulator->getPatch (bank, program);
            ASSERT_EQ (patch.size(), 224u);
            for (int i = 0; i < 224; ++i)
                EXPECT_EQ (sanitiseParameter (i, patch[(size_t) i]), patch[(size_t) i]) << bank << "/" << program << " byte " << i;
            // Its name survives, so that every patch is still recognisably the simulator's.
            EXPECT_EQ (nameFromBytes (patch.data() + 202, 22).trimEnd(), SimulatedLumo::initialPatchName (bank, program));
        }
    EXPECT_EQ (simulator->getEditBuffer(), simulator->getPatch (0, 0));
}
