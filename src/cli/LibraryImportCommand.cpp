// lumo-manager library import: every .syx file of a folder tree into the patch library, through
// the library's own import (each file whole or not at all).

#include "cli/CommandRun.h"
#include "cli/Commands.h"
#include "cli/Interruption.h"
#include "cli/UserLibrary.h"

namespace lumo::cli
{
namespace
{
    // Turns the import summary into the JSON fields the description lists. Each refused file
    // becomes an object with "file" and "why".
    juce::DynamicObject::Ptr fieldsOf (const library::ImportSummary& s, const juce::File& folder, const juce::File& libraryFile)
    {
        juce::DynamicObject::Ptr fields (new juce::DynamicObject());
        fields->setProperty ("folder", folder.getFullPathName());
        fields->setProperty ("library", libraryFile.getFullPathName());
        fields->setProperty ("filesImported", s.filesImported);
        fields->setProperty ("patches", s.patches);
        fields->setProperty ("soundsNew", s.soundsNew);
        fields->setProperty ("soundsAlreadyThere", s.soundsAlreadyThere);
        fields->setProperty ("newNamesForKnownSounds", s.newNamesForKnownSounds);
        juce::Array<juce::var> refused;
        for (const auto& r : s.refused)
        {
            juce::DynamicObject::Ptr file (new juce::DynamicObject());
            file->setProperty ("file", r.file.getFullPathName());
            file->setProperty ("why", r.text);
            refused.add (file.get());
        }
        fields->setProperty ("refused", refused);
        fields->setProperty ("cancelled", s.cancelled);
        fields->setProperty ("filesNotRead", s.filesNotRead);
        return fields;
    }

    class LibraryImportRun final : public CommandRun
    {
    public:
        using CommandRun::CommandRun;

        void start() override
        {
            const auto folder = fileNamed (arguments().operands[0]);
            // The folder is checked before the library is opened, so a wrong path leaves the
            // library untouched.
            if (! folder.isDirectory())
                return fail (ExitStatus::failed, "there is no folder " + folder.getFullPathName() + ". Nothing was imported.");

            // Opened for adding, where search and export open it with LibraryUse::existing.
            auto opened = openUserLibrary (LibraryUse::adding);
            if (opened.library == nullptr)
                return fail (ExitStatus::failed, opened.problem + " Nothing was imported.");
            // The library's notice, when there is one, goes to progress before the import starts.
            if (opened.notice.isNotEmpty())
                progress().say (opened.notice);

            // The library's own file path is used both in the progress line and in the JSON
            // "library" field.
            const auto libraryFile = opened.library->opening().file;
            progress().say ("Importing the .syx files of " + folder.getFullPathName() + " into the library " + libraryFile.getFullPathName());
            // The import runs here, file after file; Ctrl+C stops it within a few patches, and
            // the file it stops in is left out whole.
            const auto summary = opened.library->importFolder (
                folder,
                [this] (const library::ImportProgress& p) {
                    // The fraction of files done, with an empty folder (filesTotal 0) giving 0.0.
                    // With 2 of 5 done it shows 0.4 and "File 3 of 5", the one-based number of the
                    // file being read.
                    progress().show (p.filesTotal > 0 ? (double) p.filesDone / p.filesTotal : 0.0,
                                     "File " + juce::String (p.filesDone + 1) + " of " + juce::String (p.filesTotal), {}, p.current.getFileName());
                },
                [] { return Interruption::caughtSignal() != 0; });

            const auto fields = fieldsOf (summary, folder, libraryFile);
            // An error or a cancel ends with status failed, but still with the summary's text and
            // fields, so what was imported until then is reported.
            if (summary.error.isNotEmpty() || summary.cancelled)
                return fail (ExitStatus::failed, summary.text(), fields);
            succeed (summary.text(), fields);
        }
    };
} // namespace

Command libraryImportCommand()
{
    // One FOLDER operand and no options; false because the import does not use the link.
    return { "library import",
             "add the patches of every .syx file in a folder to the patch library",
             "Adds the patches of every .syx file in the folder and the folders below it to the patch\n"
             "library, as the library page's import does: each file whole or not at all (a file with\n"
             "a damaged patch is refused whole), a sound that is already there gains only the file as\n"
             "a source, and a new name when it came under one. The summary says what was new and\n"
             "names every file refused, and why. Ctrl+C stops the import at once: the file being read\n"
             "is left out whole, and what was imported until then stays.\n"
             "The library is $XDG_DATA_HOME/lumo-manager/library.sqlite (~/.local/share/lumo-manager\n"
             "without XDG_DATA_HOME), the window's.\n"
             "With --json: \"folder\", \"library\", \"filesImported\", \"patches\", \"soundsNew\",\n"
             "\"soundsAlreadyThere\", \"newNamesForKnownSounds\", \"refused\" (each \"file\" and \"why\"),\n"
             "\"cancelled\", \"filesNotRead\".",
             { { "FOLDER", ValueKind::folder } },
             {},
             false,
             [] (CommandContext& context) { return std::make_unique<LibraryImportRun> (context); } };
}
} // namespace lumo::cli
