// lumo-manager library export: one of the patch library's lists as a bank file, through the
// library's own export (which notes the file as a source of every sound in it).

#include "cli/CommandRun.h"
#include "cli/Commands.h"
#include "cli/UserLibrary.h"
#include "common/SaveFailureText.h"
#include "midi/SysexFrame.h"

#include <algorithm>

namespace lumo::cli
{
namespace
{
    // A required option naming the list by its exact name.
    constexpr const char* listOption = "--list";

    juce::String quoted (const juce::String& text) { return "\"" + text + "\""; }

    class LibraryExportRun final : public CommandRun
    {
    public:
        using CommandRun::CommandRun;

        void start() override
        {
            const auto name = arguments().value (listOption);
            const auto target = fileNamed (arguments().value (option::output));
            // The target is checked before the library is opened, so a path that cannot be written
            // fails without touching the library.
            if (const auto problem = whyNotWritable (target); problem.isNotEmpty())
                return fail (ExitStatus::failed, problem);

            auto opened = openUserLibrary (LibraryUse::existing);
            if (opened.library == nullptr)
                return fail (ExitStatus::failed, opened.problem);
            auto& sounds = *opened.library;

            const auto lists = sounds.lists();
            // An exact, case-sensitive match on the name; when two lists share a name, the first
            // one returned by lists() is used.
            const auto found = std::find_if (lists.begin(), lists.end(), [&name] (const library::SoundList& l) { return l.name == name; });
            if (found == lists.end())
            {
                juce::StringArray names;
                for (const auto& l : lists)
                    names.add (quoted (l.name));
                // The message names every list, e.g. "There is no list "Keys" in the library; its
                // lists are "Pads", "Bass".", or says the library has no lists at all.
                return fail (ExitStatus::failed, "There is no list " + quoted (name) + " in the library"
                                                     + (names.isEmpty() ? juce::String (", which has no lists.") : "; its lists are " + names.joinIntoString (", ") + "."));
            }

            const auto ids = sounds.listSoundIds (found->id);
            // An empty list fails here, before exportBankFile, so no file is written.
            if (ids.empty())
                return fail (ExitStatus::failed, "The list " + quoted (name) + " is empty. Nothing was written to " + target.getFullPathName() + ".");

            // The export returns its outcome, the counts of sounds written and left out, and a
            // message.
            const auto exported = sounds.exportBankFile (ids, target, sysex::defaultDeviceNumber);
            // The fields are filled before the outcome is checked, so a failed save still reports
            // the counts with --json.
            juce::DynamicObject::Ptr fields (new juce::DynamicObject());
            fields->setProperty ("list", name);
            fields->setProperty ("file", target.getFullPathName());
            fields->setProperty ("soundsWritten", exported.soundsWritten);
            fields->setProperty ("leftOut", exported.leftOut);
            if (exported.outcome != SaveOutcome::saved)
                return fail (ExitStatus::failed, describeSaveFailure (exported.outcome, target, target.getFullPathName() + " could not be opened for writing."), fields);

            auto text = "The " + juce::String (exported.soundsWritten) + (exported.soundsWritten == 1 ? " sound" : " sounds") + " of the list " + quoted (name)
                        + " are saved in " + target.getFullPathName() + " as a bank file"
                        + (exported.soundsWritten < library::Library::patchesPerBank ? ", init patches after them." : juce::String ("."));
            // The export's own message, when there is one, goes on its own line after the summary.
            if (exported.message.isNotEmpty())
                text << "\n" << exported.message;
            succeed (text, fields);
        }
    };
} // namespace

Command libraryExportCommand()
{
    // No operands; --list is required and the output file comes from outputFileOption. False: the
    // command does not use the link, so its help omits the port options and status 3.
    return { "library export",
             "save a list of the patch library as a bank file",
             "Saves the sounds of one of the patch library's lists, in the list's order, as a bank\n"
             "file (the format of Load Bank and put-bank), as the library page's export does: the\n"
             "first 128 sounds, init patches after the last; sounds after the 128th are left out, and\n"
             "the result says how many. The file is replaced only once the new one is complete. The\n"
             "library notes the file as a source of every sound in it.\n"
             "With --json: \"list\", \"file\", \"soundsWritten\", \"leftOut\".",
             {},
             { { listOption, {}, ValueKind::text, "NAME", "the list to save", true }, outputFileOption ("the bank file to write") },
             false,
             [] (CommandContext& context) { return std::make_unique<LibraryExportRun> (context); } };
}
} // namespace lumo::cli
