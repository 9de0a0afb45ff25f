// lumo-manager info: the synthesizer's system information, as the firmware page shows it.

#include "cli/CommandRun.h"
#include "cli/Commands.h"
#include "cli/SystemInformationRequest.h"

namespace lumo::cli
{
namespace
{
    // Asks Lumo once for its system information and ends by printing it, or by failing; the link
    // and the request are kept as members for as long as the run lasts.
    class InfoRun final : public CommandRun
    {
    public:
        using CommandRun::CommandRun;

        void start() override
        {
            link = openLink (true);
            // With no link, start returns before any request is made.
            if (link == nullptr)
                return;

            progress().say ("Asking Lumo for its system information (on \"" + link->getOutputName() + "\")");
            request = std::make_unique<SystemInformationRequest> (*link);
            // The answer comes back through this callback, which ends the run through answered; it
            // captures this, so the request must not outlive the run.
            request->send ([this] (const SystemInformationRequest::Answer& answer) { answered (answer); });
        }

        void cancel() override
        {
            // The request is stopped, if one was sent, before the base class's cancel runs.
            if (request != nullptr)
                request->stop();
            CommandRun::cancel();
        }

    private:
        void answered (const SystemInformationRequest::Answer& answer)
        {
            // A send that failed is a connection failure (failed), while no information at all is
            // the no-answer status (notReached), with advice about the link.
            if (answer.sendFailed)
                return fail (ExitStatus::failed, "The MIDI output stopped taking data. Please check the MIDI connection and try again.");
            // An answer without the serial number still says what matters.
            if (! answer.information.has_value())
                return fail (ExitStatus::notReached, "Lumo did not answer. " + noAnswerAdvice (*link));

            const auto& information = *answer.information;
            // A missing serial number shows as unknownField in both the text and the JSON, while
            // the other three fields come from the information.
            const auto serial = answer.serialNumber.value_or (unknownField);
            juce::String text;
            text << "Lumo Software Version:          " << information.softwareVersion << "\n"
                 << "Control Panel Firmware Version: " << information.controlPanelVersion << "\n"
                 << "System Serial Number:           " << serial << "\n"
                 << "FPGA Build Version:             " << information.fpgaVersion << "\n";

            // The same four values as the text, under the names the description lists for --json.
            juce::DynamicObject::Ptr fields (new juce::DynamicObject());
            fields->setProperty ("softwareVersion", information.softwareVersion);
            fields->setProperty ("controlPanelVersion", information.controlPanelVersion);
            fields->setProperty ("serialNumber", serial);
            fields->setProperty ("fpgaVersion", information.fpgaVersion);
            succeed (text, fields);
        }

        // The request goes before the link whose manager it leaves.
        std::unique_ptr<Link> link;
        // Null until start has opened a link and sent the request; cancel checks for that.
        std::unique_ptr<SystemInformationRequest> request;
    };
} // namespace

Command infoCommand()
{
    // No operands and no options of its own; the true flag makes the help show the port options
    // and exit status 3 for it.
    return { "info",
             "show Lumo's system information",
             "Asks Lumo for its system information and shows it as the firmware page does: the\n"
             "software version and release type, the control panel firmware, the serial number and\n"
             "the FPGA build. A field Lumo did not report shows as \"?\".\n"
             "With --json: \"softwareVersion\", \"controlPanelVersion\", \"serialNumber\", \"fpgaVersion\".",
             {},
             {},
             true,
             [] (CommandContext& context) { return std::make_unique<InfoRun> (context); } };
}
} // namespace lumo::cli
