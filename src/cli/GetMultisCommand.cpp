// lumo-manager get-multis: the synthesizer's 128 multis into a multi bank file, through the
// window's Get Multi Bank and the multi page's Save.

#include "cli/Commands.h"
#include "cli/FetchRun.h"

namespace lumo::cli
{
namespace
{
    // This class takes no operands and adds no JSON fields of its own, so the FetchRun defaults
    // apply. Only the multi store, its progress text and its save differ from get-bank.
    class GetMultisRun final : public FetchRun
    {
    public:
        using FetchRun::FetchRun;

    private:
        std::unique_ptr<LibrarianFetch> makeFetch (Link& link, const TransferClock& clock) override
        {
            // The fetch fills the link's multi store, which saveMultiFile then writes out.
            return LibrarianFetch::multiBank (link.getManager(), link, link.getMultis(), clock);
        }

        transferreport::FetchProgressText describe (const TransferSession::Progress& p) const override
        {
            return transferreport::multiBankProgress (p);
        }

        FetchedItems items() const override { return { "the 128 multis", "multi", "multis" }; }
        void save (Link& link, const juce::File& file) override { link.getMultis().saveMultiFile (file); }

        // No names are added to the fields, since the multi bank file holds none.
        juce::String describeSaved (Link&, const juce::File& file, juce::DynamicObject&) override
        {
            return "The 128 multis are saved in " + file.getFullPathName() + ".";
        }
    };
} // namespace

// The empty operand list means the command takes only the output option.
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
