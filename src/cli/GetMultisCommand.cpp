// lumo-manager get-multis: the synthesizer's 128 multis into a multi bank file, through the
// window's Get Multi Bank and the multi page's Save.

#include "cli/FetchRun.h"
#include "store/multi/MultiStore.h"

namespace lumo::cli
{
namespace
{
    class GetMultisRun final : public FetchRun
    {
    public:
        using FetchRun::FetchRun;

        void start() override
        {
            file = fileNamed (arguments().value (option::output));
            if (const auto problem = whyNotWritable (file); problem.isNotEmpty())
                return fail (ExitStatus::failed, problem);

            link = openLink (true);
            if (link == nullptr)
                return;
            multis = std::make_unique<MultiStore> (*link, link->getManager(), link->getNotifier());
            fetch = LibrarianFetch::multiBank (link->getManager(), *link, *multis, clock);
            runFetch (*fetch, [] (const TransferSession::Progress& p) { return transferreport::multiBankProgress (p); });
        }

    private:
        void fetched (const TransferSession::Result& result) override
        {
            auto fields = fieldsOf (result);
            fields->setProperty ("file", file.getFullPathName());
            if (! result.isComplete())
                return failFetch (result, { "the 128 multis", "multi", "multis" }, *link, file, fields);

            multis->saveMultiFile (file);
            if (const auto problem = link->getNotifier().takeWarnings(); problem.isNotEmpty())
                return fail (ExitStatus::failed, file.getFullPathName() + " could not be written.\n" + problem, fields);
            succeed ("The 128 multis are saved in " + file.getFullPathName() + ".", fields);
        }

        SystemTransferClock clock;
        juce::File file;
        std::unique_ptr<Link> link;
        // After the link, before the fetch: the fetch fills it, the link's manager feeds it.
        std::unique_ptr<MultiStore> multis;
        std::unique_ptr<LibrarianFetch> fetch;
    };
} // namespace

Command getMultisCommand()
{
    return { "get-multis",
             "save Lumo's 128 multis in a multi bank file",
             "Fetches Lumo's 128 multis, as the multi page's Get Multi Bank does (asking again for any\n"
             "that did not arrive), and saves them as a multi bank file, the format of Load Multi Bank\n"
             "and Save Multi Bank (which holds no names). The file is written only when all 128\n"
             "arrived intact, and then replaced whole: a failed or cancelled run leaves any earlier\n"
             "file as it was.\n"
             "With --json: \"file\", \"expected\", \"received\", \"missing\" and \"damaged\" (multi\n"
             "numbers), \"repeats\".",
             {},
             { outputFileOption ("the multi bank file to write") },
             true,
             [] (CommandContext& context) { return std::make_unique<GetMultisRun> (context); } };
}
} // namespace lumo::cli
