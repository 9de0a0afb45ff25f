// lumo-manager merge: one sound mixed with another by an amount, with the default locks held,
// saved as a patch file.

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

    // Reads both sounds, merges them, and writes one patch file, reporting through CommandRun's
    // succeed(), fail() and wrongUsage().
    class MergeRun final : public CommandRun
    {
    public:
        using CommandRun::CommandRun;

        void start() override
        {
            // Each parser runs only if the one before succeeded, so problem holds just the first
            // error. An empty locks therefore means that amount, seed or locks failed.
            juce::String problem;
            const auto amount = ea::amount (arguments(), 0, problem);
            const auto seed = amount ? ea::seed (arguments(), problem) : std::nullopt;
            const auto locks = seed ? ea::locks (arguments(), problem) : std::nullopt;
            if (! locks)
                return wrongUsage (problem);

            // The target is checked before either sound is read, so an unwritable --output fails
            // at once with the failed status.
            const auto target = fileNamed (arguments().value (option::output));
            if (const auto notWritable = whyNotWritable (target); notWritable.isNotEmpty())
                return fail (ExitStatus::failed, notWritable);

            const auto first = ea::readSoundSource (arguments().operands[0]);
            // B is read only if A was read. The loop then reports whichever came first without a
            // patch: as a usage error when the source text itself was wrong, otherwise as failed
            // with " Nothing was written." added.
            const auto second = first.patch ? ea::readSoundSource (arguments().operands[1]) : ea::SoundSource {};
            for (const auto* source : { &first, &second })
                if (! source->patch)
                    return source->wrongUsage ? wrongUsage (source->problem) : fail (ExitStatus::failed, ea::asSentence (source->problem) + " Nothing was written.");

            const auto merged = explore::merge (*first.patch, *second.patch, *amount, *locks, *seed);
            // The file carries the default sysex device number.
            const auto content = patchfile::singlePatchFile (sysex::defaultDeviceNumber, PatchRecord::fromParameters (merged.data()));
            const auto path = target.getFullPathName();
            const auto outcome = writeFileSafely (target, content.data(), content.size());
            // The fields are filled before the write's outcome is checked, so a failed write still
            // hands them to fail().
            juce::DynamicObject::Ptr fields (new juce::DynamicObject());
            fields->setProperty ("first", first.description);
            fields->setProperty ("second", second.description);
            fields->setProperty ("amount", *amount);
            fields->setProperty ("seed", juce::String (*seed));
            fields->setProperty ("file", path);
            // trimEnd() drops trailing whitespace from the patch name here and in the success
            // text.
            fields->setProperty ("name", explore::nameOf (merged).trimEnd());
            if (outcome != SaveOutcome::saved)
                return fail (ExitStatus::failed, describeSaveFailure (outcome, path + " could not be opened for writing."), fields);

            // The seed is in the message so the same patch can be made again with --seed.
            succeed ("\"" + explore::nameOf (*first.patch).trimEnd() + "\" merged with \"" + explore::nameOf (*second.patch).trimEnd() + "\" at "
                         + juce::String (*amount) + " % is saved in " + path + " as a patch file. Seed " + juce::String (*seed) + " makes it again.",
                     fields);
        }
    };
} // namespace

Command mergeCommand()
{
    auto options = ea::options ("how much of B: 0 keeps A, 100 takes all that may change from B");
    options.push_back (outputFileOption ("the patch file to write"));
    // start() reads operands[0] and operands[1], which are the A and B declared here.
    return { "merge",
             "save a mix of two sounds as a patch file",
             "Mixes sound A with sound B and saves the result as a patch file (the format of Save\n"
             "Patch). Every number goes the amount's share of the way from A's value to B's, every\n"
             "list (a wavetable, a filter type, a modulation source) takes B's value with the amount\n"
             "as its chance: at 0 % the result is A, at 100 % B where B may change it.\n"
             "A and B are each a patch file; a bank file and a slot as the bank lists number them,\n"
             "\"Bank A.syx:17\"; or a library sound's number as `library search` prints it.\n"
             "The name, the category, the levels, the tuning, the key mode, the arpeggiator and the\n"
             "panorama stay A's unless --unlock names them; --lock keeps more. The same --seed\n"
             "gives the same patch; without one a fresh seed is drawn, and the result names it.\n"
             "With --json: \"first\", \"second\", \"amount\", \"seed\", \"file\", \"name\".",
             { { "A", ValueKind::file }, { "B", ValueKind::file } },
             options,
             false,
             [] (CommandContext& context) { return std::make_unique<MergeRun> (context); } };
}
} // namespace lumo::cli
