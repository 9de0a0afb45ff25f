#pragma once

#include "cli/CommandLineParser.h"
#include "explore/LockSet.h"

#include <cstdint>
#include <optional>

namespace lumo::cli
{
/** What the commands that make new sounds (variations, merge) read from their command line:
    the sounds they start from, the amount, the seed and the locks. Each reader gives nothing
    and says why in `problem` when the text is wrong. */
namespace explorearguments
{
    constexpr const char* amountOption = "--amount";
    constexpr const char* seedOption = "--seed";
    constexpr const char* lockOption = "--lock";
    constexpr const char* unlockOption = "--unlock";

    /** --amount, --seed, --lock and --unlock, as both commands describe them. */
    std::vector<Option> options (const juce::String& amountHelp);

    /** The amount, "30" or "30%", from `lowest` to 100. */
    std::optional<int> amount (const Arguments& arguments, int lowest, juce::String& problem);

    /** The seed given, or a fresh one drawn from the system's random numbers when none is. */
    std::optional<std::uint64_t> seed (const Arguments& arguments, juce::String& problem);

    /** The default locks, less those --unlock names, plus those --lock names (a name in both
        stays locked): parameter names as the catalogue spells them, separated by commas. */
    std::optional<explore::LockSet> locks (const Arguments& arguments, juce::String& problem);

    /** A problem as a sentence of its own: with its full stop, whether the text had one. */
    inline juce::String asSentence (const juce::String& problem)
    {
        return problem.endsWithChar ('.') ? problem : problem + ".";
    }

    /** A sound a command starts from. */
    struct SoundSource
    {
        std::optional<explore::Patch> patch;
        /** Where it came from, for messages: "slot 17 of /home/me/Bank A.syx". */
        juce::String description;
        /** Why there is none. */
        juce::String problem;
        /** The text was no sound at all (wrong usage), rather than one that could not be read. */
        bool wrongUsage = false;
    };

    /** A sound named on the command line: a patch file; a bank file and a slot as the bank
        lists number them, "Bank A.syx:17" (0 to 127); or the number of a library sound as
        `library search` prints it (digits only: a file named by digits is written "./12"). */
    SoundSource readSoundSource (const juce::String& text);
} // namespace explorearguments
} // namespace lumo::cli
