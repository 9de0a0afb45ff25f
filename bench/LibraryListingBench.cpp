// `lumo-manager library search ""` over a library of 100,000 sounds: every row read from the
// library and written out, as plain lines and as JSON, to /dev/null (what a terminal or a pipe
// costs beyond that is the reader's). The listing is the command's own (cli/SoundListing).
//
// The library is built once per run (it takes a while) in a temporary folder.

#include "BenchMain.h"
#include "cli/SoundListing.h"
#include "library/LibraryFixtures.h"

#include <cstdio>

using namespace lumo;
using namespace lumo::library;
using namespace lumo::test;

namespace
{
constexpr int librarySize = 100000;

/** 100,000 sounds with odd names (tabs, quotes, percent signs), a tenth with a second name,
    every seventh a favourite. */
struct ListedLibrary
{
    static ListedLibrary& get()
    {
        static ListedLibrary instance;
        return instance;
    }

    ListedLibrary()
    {
        juce::Random random (91);
        Library library (file());
        constexpr int perBatch = 2000;
        for (int batch = 0; batch < librarySize / perBatch; ++batch)
        {
            std::vector<PatchSighting> sightings;
            for (int i = 0; i < perBatch; ++i)
            {
                const auto patch = randomPatch (random);
                const auto source = PatchSource { SourceKind::file, 0, i % 128, "/home/user/banks/Bank " + juce::String (batch) + ".syx" };
                sightings.push_back (PatchSighting::of (patch.data(), source, 1000 + batch * perBatch + i));
                if (i % 10 == 0)
                    sightings.push_back (PatchSighting::of (renamed (patch, "Renamed " + juce::String (i)).data(), source, 5000000 + i));
            }
            library.add (sightings);
        }
        std::vector<SoundId> some;
        for (SoundId id = 1; id <= librarySize; id += 7)
            some.push_back (id);
        library.setFavourite (some, true);
    }

    juce::File file() const { return temp.file ("listed.sqlite"); }
    TemporaryFolder temp;
};

void listEverySound (benchmark::State& state, bool json)
{
    Library library (ListedLibrary::get().file());
    std::FILE* nowhere = std::fopen ("/dev/null", "w");
    cli::SoundListingOutcome listed;
    for (auto _ : state)
    {
        cli::Output output (json, nowhere, nowhere);
        listed = cli::listSounds (library, {}, std::nullopt, output, [] { return false; });
        output.result (cli::ExitStatus::done, {}, nullptr);
    }
    std::fclose (nowhere);
    if (listed.count != librarySize || listed.listed != librarySize)
        state.SkipWithError ("not every sound was listed");
    state.counters["rows"] = (double) listed.listed;
    state.counters["rows_per_s"] = benchmark::Counter ((double) listed.listed * (double) state.iterations(), benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK_CAPTURE (listEverySound, text, false)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (3);
BENCHMARK_CAPTURE (listEverySound, json, true)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (3);

int main (int argc, char** argv)
{
    lumo::test::StandaloneJuce juce;
    ::benchmark::Initialize (&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
