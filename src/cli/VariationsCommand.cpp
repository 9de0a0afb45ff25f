// lumo-manager variations: a bank of variations of one sound, each randomised at the amount
// around it with the default locks held, to audition on the synthesizer after put-bank.

#include "cli/CommandRun.h"
#include "cli/Commands.h"
#include "cli/ExploreArguments.h"
#include "common/SafeFileWriter.h"
#include "common/SaveFailureText.h"
#include "explore/ExploreOperations.h"
#include "midi/SysexFrame.h"
#include "store/PatchFile.h"

namespace lumo::cli
{
namespace
{
    namespace ea = explorearguments;
    // One name serves both the option's declaration and its parsing.
    constexpr const char* countOption = "--count";

    // Checks every argument, then the output file, then reads the source, makes the variations,
    // writes them as one bank and reports the result as text and JSON fields.
    class VariationsRun final : public CommandRun
    {
    public:
        using CommandRun::CommandRun;

        void start() override
        {
            juce::String problem;
            const auto count = countOf (problem);
            // Each parse runs only when the one before it succeeded, so `problem` holds the first
            // failure; an empty `locks` therefore means that some step failed.
            const auto amount = count ? ea::amount (arguments(), explore::minimumAmount, problem) : std::nullopt;
            const auto seed = amount ? ea::seed (arguments(), problem) : std::nullopt;
            const auto locks = seed ? ea::locks (arguments(), problem) : std::nullopt;
            if (! locks)
                return wrongUsage (problem);

            const auto target = fileNamed (arguments().value (option::output));
            // The target is checked before the source is read or anything is made, so a bad output
            // path fails without doing the work.
            if (const auto notWritable = whyNotWritable (target); notWritable.isNotEmpty())
                return fail (ExitStatus::failed, notWritable);

            const auto source = ea::readSoundSource (arguments().operands[0]);
            // A source that names nothing usable is wrong usage; a source that exists but cannot
            // be read is a failure, and the message says that no file was written.
            if (! source.patch)
                return source.wrongUsage ? wrongUsage (source.problem) : fail (ExitStatus::failed, ea::asSentence (source.problem) + " Nothing was written.");

            // `made` holds `count` patches, and countOf keeps that within recordsPerBank, so every
            // slot index below stays inside `bank`.
            const auto made = explore::variations (*source.patch, *count, *amount, *locks, *seed);
            // The bank's other slots hold init patches, as a list exported as a bank does.
            std::vector<PatchRecord> bank ((size_t) patchfile::recordsPerBank, makeDefaultPatch());
            for (size_t slot = 0; slot < made.size(); ++slot)
                bank[slot] = PatchRecord::fromParameters (made[slot].data());

            const auto content = patchfile::bankFile (sysex::defaultDeviceNumber, bank.data());
            const auto path = target.getFullPathName();
            const auto outcome = writeFileSafely (target, content.data(), content.size());
            // The fields are built before the outcome is checked, so a failed write reports the
            // same JSON fields as a successful one.
            juce::DynamicObject::Ptr fields (new juce::DynamicObject());
            fields->setProperty ("source", source.description);
            fields->setProperty ("count", *count);
            fields->setProperty ("amount", *amount);
            fields->setProperty ("seed", juce::String (*seed));
            fields->setProperty ("file", path);
            if (outcome != SaveOutcome::saved)
                return fail (ExitStatus::failed, describeSaveFailure (outcome, path + " could not be opened for writing."), fields);

            const auto sourceName = explore::nameOf (*source.patch).trimEnd();
            // One variation reads "1 variation"; when `count` equals recordsPerBank, the clause
            // about init patches is left out because no slot is left over.
            succeed (juce::String (*count) + (*count == 1 ? " variation" : " variations") + " of \"" + sourceName + "\" (" + source.description + ") at "
                         + juce::String (*amount) + " % are saved in " + path + " as a bank file, from slot 0"
                         + (*count < patchfile::recordsPerBank ? ", init patches after them" : juce::String()) + ". Seed " + juce::String (*seed)
                         + " makes them again.",
                     fields);
        }

    private:
        std::optional<int> countOf (juce::String& problem) const
        {
            const auto text = arguments().value (countOption).trim();
            // Allowing only digits and at most three of them rejects signs, decimals and overflow
            // before getIntValue runs: "12" gives 12, while "0", "-5", "+3" and "1000" all fail.
            if (text.isNotEmpty() && text.length() <= 3 && text.containsOnly ("0123456789") && text.getIntValue() >= 1
                && text.getIntValue() <= patchfile::recordsPerBank)
                return text.getIntValue();
            // The message quotes the value as the user typed it, untrimmed.
            problem = juce::String (countOption) + " takes a number of variations from 1 to 128 (a bank), not \"" + arguments().value (countOption) + "\"";
            return std::nullopt;
        }
    };
} // namespace

Command variationsCommand()
{
    auto options = ea::options ("how far each variation strays from the source, 1 to 100");
    // The count option is inserted at the front of the shared explore options, so it is listed
    // first; the output option goes last.
    options.insert (options.begin(), Option { countOption, {}, ValueKind::number, "N", "how many variations, 1 to 128", true });
    options.push_back (outputFileOption ("the bank file to write"));
    return { "variations",
             "save a bank of variations of a sound",
             "Makes N variations of a sound and saves them as a bank file (the format of put-bank),\n"
             "from slot 0, init patches after the last. Each variation is the sound randomised at the\n"
             "amount: every number moves by a random step that grows with the amount, every list\n"
             "(a wavetable, a filter type, a modulation source) changes with the amount as its\n"
             "chance. Variations are named after the source with their number, \"Warm Pad v017\".\n"
             "SOURCE is a patch file; a bank file and a slot as the bank lists number them,\n"
             "\"Bank A.syx:17\"; or a library sound's number as `library search` prints it.\n"
             "The name, the category, the levels, the tuning, the key mode, the arpeggiator and the\n"
             "panorama stay as they are unless --unlock names them; --lock keeps more. The same\n"
             "--seed gives the same bank; without one a fresh seed is drawn, and the result names it.\n"
             "With --json: \"source\", \"count\", \"amount\", \"seed\", \"file\".",
             { { "SOURCE", ValueKind::file } },
             options,
             false,
             [] (CommandContext& context) { return std::make_unique<VariationsRun> (context); } };
}
} // namespace lumo::cli
