// The explore operations where a user waits on them: a generation of 16 candidates bred from
// three marked parents, and a bank of 128 variations of one sound (names included). Both must
// stay within 2 ms; the morph point's move is timed as well, since a drag asks for one per
// mouse move.

#include "explore/Evolution.h"
#include "explore/ExploreOperations.h"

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
} // namespace

BENCHMARK (generationOf16)->Unit (benchmark::kMicrosecond);
BENCHMARK (bankOf128Variations)->Unit (benchmark::kMicrosecond);
BENCHMARK (morphPointMove)->Unit (benchmark::kMicrosecond);

BENCHMARK_MAIN();
