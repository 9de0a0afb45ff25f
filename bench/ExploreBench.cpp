// The explore operations where a user waits on them: a generation of 16 candidates bred from
// three marked parents, and a bank of 128 variations of one sound (names included). Both must
// stay within 2 ms; the morph point's move is timed as well, since a drag asks for one per
// mouse move.

#include "explore/Evolution.h"
#include "explore/ExploreOperations.h"
#include "history/PatchCompare.h"
#include "midi/MidiManager.h"
#include "support/Fakes.h"
#include "support/StandaloneJuce.h"
#include "views/ExploreEdits.h"

#include <benchmark/benchmark.h>
#include <juce_core/juce_core.h>

using namespace lumo;
using namespace lumo::explore;

namespace
{
Patch somePatch (juce::Random& random)
{
    Patch patch {};
    for (size_t i = 0; i < patch.size(); ++i)
        patch[i] = (Byte) (ParameterMinima()[i] + random.nextInt (ParameterMaxima()[i] - ParameterMinima()[i] + 1));
    setName (patch, "Warm Pad");
    return randomise (patch, 1, {}, 1);
}

void generationOf16 (benchmark::State& state)
{
    juce::Random random (16);
    const std::vector<Patch> parents { somePatch (random), somePatch (random), somePatch (random) };
    const auto locks = LockSet::defaults();
    std::uint64_t seed = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize (breedGeneration (parents, parents.front(), locks, ++seed));
}

void bankOf128Variations (benchmark::State& state)
{
    juce::Random random (128);
    const auto source = somePatch (random);
    const auto locks = LockSet::defaults();
    std::uint64_t seed = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize (variations (source, 128, 30, locks, ++seed));
}

void morphPointMove (benchmark::State& state)
{
    juce::Random random (4);
    const std::array<Patch, numMorphCorners> corners { somePatch (random), somePatch (random), somePatch (random), somePatch (random) };
    const auto locks = LockSet::defaults();
    double x = 0.0;
    for (auto _ : state)
    {
        x = x >= 1.0 ? 0.0 : x + 0.01;
        benchmark::DoNotOptimize (morph (corners[0], corners, { x, 1.0 - x }, locks));
    }
}
/** The morph pad's whole way for one point move: the morph, the patch being edited brought to
    it, and the bytes handed to the MIDI output (a fake port, so that the wire's own time is not
    measured). The clock jumps a second per move, so that every move finds the link free and
    sends: the slowest case, mostly a whole edit-buffer dump. */
void morphPointMoveToOutput (benchmark::State& state)
{
    static test::StandaloneJuce juce;
    juce::Random random (5);
    const std::array<Patch, numMorphCorners> patches { somePatch (random), somePatch (random), somePatch (random), somePatch (random) };

    auto* ports = new test::FakeMidiPorts ({ "Lumo In" }, { "Lumo Out" });
    const auto shared = ports->shared;
    MidiManager manager { std::unique_ptr<MidiPortSystem> (ports) };
    manager.openOutput (0);
    test::FakeDeviceContext context;
    test::RecordingNotifier notifier;
    SoundStore store { context, manager, notifier };
    EditHistory history;
    PatchCompare compare { store, history };
    PatchEdits edits { store, history, compare };
    double nowMs = 0.0;
    ExploreEdits explore { edits, [] { return 1u; }, [&nowMs] { return nowMs += 1000.0; } };
    std::array<ExploreSound, numMorphCorners> corners;
    for (size_t c = 0; c < corners.size(); ++c)
        corners[c] = { patches[c], "Corner " + juce::String ((int) c) };
    explore.setMorphCorners (corners);
    explore.beginMorph();

    double x = 0.0;
    for (auto _ : state)
    {
        x = x >= 1.0 ? 0.0 : x + 0.01;
        explore.moveMorph ({ x, 1.0 - x });
        state.PauseTiming();
        {
            // The fake port keeps what it was handed; a real port hands it on.
            const juce::ScopedLock sl (shared->lock);
            shared->sent.clear();
        }
        state.ResumeTiming();
    }
    explore.endMorph();
}
} // namespace

BENCHMARK (generationOf16)->Unit (benchmark::kMicrosecond);
BENCHMARK (bankOf128Variations)->Unit (benchmark::kMicrosecond);
BENCHMARK (morphPointMove)->Unit (benchmark::kMicrosecond);
BENCHMARK (morphPointMoveToOutput)->Unit (benchmark::kMicrosecond);

BENCHMARK_MAIN();
