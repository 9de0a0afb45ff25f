// lumo-manager flash: a firmware update, with the firmware page's checks, questions and
// transfer: the file is recognised before anything is sent, the synthesizer's version is read
// and compared with the file's, and the update goes message by message, each acknowledged.

#include "cli/CommandRun.h"
#include "cli/Commands.h"
#include "cli/FirmwareSend.h"
#include "cli/SystemInformationRequest.h"
#include "cli/TerminalQuestion.h"
#include "firmware/FirmwareFile.h"

namespace lumo::cli
{
namespace
{
    // This is appended to each failure that happens before the transfer starts.
    constexpr const char* notSent = "Nothing was sent.";

    // The steps run in order through callbacks: check the file, ask for system information,
    // compare versions, confirm, send, report the result. Each step either ends the command or
    // starts the next one.
    class FlashRun final : public CommandRun
    {
    public:
        using CommandRun::CommandRun;

        void start() override
        {
            const bool confirmed = arguments().has (option::yes);
            // This check comes first, so a run that could never be confirmed ends before the file
            // is read or the synthesizer is contacted.
            if (! confirmed && ! TerminalQuestion::canAsk())
                return wrongUsage ("there is no terminal to confirm the update on; give --yes to update without asking");

            file = fileNamed (arguments().operands[0]);
            fields->setProperty ("file", file.getFullPathName());
            // Refused before the synthesizer is even reached, as on the page.
            const auto check = checkFirmwareFile (file);
            switch (check.outcome)
            {
                case FirmwareFileCheck::Outcome::accepted:
                    break;
                case FirmwareFileCheck::Outcome::cannotOpen:
                    return fail (ExitStatus::failed, "Could not open specified file " + file.getFullPathName() + whyNotOpened (check) + ". " + notSent, fields);
                case FirmwareFileCheck::Outcome::notAnUpdateFile:
                    return fail (ExitStatus::failed,
                                 file.getFullPathName() + ": That doesn't appear to be a Lumo Update File.\n"
                                     "Please check the file you're selecting is correct. " + notSent,
                                 fields);
            }
            // The file's version is kept for the comparison made once the synthesizer answers.
            fileMajor = check.versionMajor;
            fileMinor = check.versionMinor;
            fields->setProperty ("toVersion", formatFirmwareVersion (fileMajor, fileMinor));

            link = openLink (true);
            if (link == nullptr)
                return;

            progress().say ("Asking Lumo for its system information (on \"" + link->getOutputName() + "\")");
            request = std::make_unique<SystemInformationRequest> (*link);
            // `confirmed` is captured by value because the answer arrives later, on the message
            // loop.
            request->send ([this, confirmed] (const SystemInformationRequest::Answer& answer) { compare (answer, confirmed); });
        }

        void cancel() override
        {
            // Once sending has begun, cancelling only asks the transfer to stop. The command ends
            // in finished with the transfer's own result code.
            if (send != nullptr)
                return send->cancel(); // the transfer ends with its result, code fa
            if (request != nullptr)
                request->stop();
            // Before sending, the pending request and any open question are stopped, so that
            // neither callback fires after the command has failed.
            question.stop();
            fail (ExitStatus::failed, "Cancelled. " + juce::String (notSent), fields);
        }

    private:
        static juce::String whyNotOpened (const FirmwareFileCheck& check)
        {
            // This adds a reason only when the check says what the path is instead of a file. For
            // other failures, it adds nothing.
            return check.whatItIs.isNotEmpty() ? ": it is " + check.whatItIs + ", not a file" : juce::String();
        }

        void compare (const SystemInformationRequest::Answer& answer, bool confirmed)
        {
            // A failed send is checked before a missing answer, so a broken output is not reported
            // as silence from the synthesizer.
            if (answer.sendFailed)
                return fail (ExitStatus::failed, "The MIDI output stopped taking data. Please check the MIDI connection and try again. " + juce::String (notSent), fields);
            if (! answer.information.has_value())
                return fail (ExitStatus::notReached, "Lumo did not answer. " + juce::String (notSent) + "\n" + noAnswerAdvice (*link), fields);
            // Without the software version there is nothing to compare the file with: the page
            // stays at its Step 4 then.
            if (! answer.information->hasSoftwareVersion)
                return fail (ExitStatus::failed, "Lumo did not report its software version, so the update file cannot be compared with it. " + juce::String (notSent),
                             fields);

            const auto& information = *answer.information;
            const auto change = describeVersionChange (information.versionMajor, information.versionMinor, fileMajor, fileMinor);
            fields->setProperty ("fromVersion", formatFirmwareVersion (information.versionMajor, information.versionMinor));
            fields->setProperty ("versionChange", change);
            progress().say (change);

            // With --yes, the question is skipped. Otherwise the update waits for the terminal's
            // answer.
            if (confirmed)
                return startUpdate();
            question.ask ("Send " + file.getFileName() + " to Lumo now? Do not power down Lumo during the update.", [this] (bool yes) {
                if (yes)
                    startUpdate();
                else
                    fail (ExitStatus::failed, "Not confirmed. " + juce::String (notSent), fields);
            });
        }

        void startUpdate()
        {
            progress().say ("Sending " + file.getFileName() + " to Lumo (on \"" + link->getOutputName() + "\")");
            // Creating the FirmwareSend claims the MIDI output for the update, so this happens
            // only after confirmation.
            send = std::make_unique<FirmwareSend> (link->getManager(), file);
            send->onProgress = [this] (std::int64_t position, std::int64_t size) {
                // Without a known size, the bar shows as full. The byte count is shown in whole
                // kilobytes, so 5000 bytes shows as "4".
                progress().show (size > 0 ? (double) position / (double) size : 1.0, "Sending New Firmware to Lumo", {}, juce::String (position / 1024) + " kBytes");
            };
            send->onFinished = [this] (Byte code) { finished (code); };
            send->start();
        }

        void finished (Byte code)
        {
            const auto said = describeFirmwareResult (code, link->getManager().getLastLostPort());
            fields->setProperty ("code", firmwareResultCode (code));
            if (code == firmwareResult::completed)
                return succeed (said.text, fields);
            // No acknowledgement, or the device went away: Lumo cannot be reached.
            fail (code == firmwareResult::noAcknowledgement || code == firmwareResult::deviceGone ? ExitStatus::notReached : ExitStatus::failed, said.text, fields);
        }

        juce::File file;
        Byte fileMajor = 0, fileMinor = 0;
        // One field object is filled step by step, so a failure at any point reports the file and
        // versions already learned.
        juce::DynamicObject::Ptr fields { new juce::DynamicObject() };
        TerminalQuestion question;
        // The request and the transfer go before the link whose manager they use.
        std::unique_ptr<Link> link;
        std::unique_ptr<SystemInformationRequest> request;
        std::unique_ptr<FirmwareSend> send;
    };
} // namespace

// The factory builds a new FlashRun from the command context for each run.
Command flashCommand()
{
    return { "flash",
             "install a firmware update file on Lumo",
             "Installs a firmware update on Lumo as the firmware page does. The file is recognised\n"
             "first, and a damaged file, or anything that is not an update file, is refused before\n"
             "anything is sent. Lumo's system information is read and its version compared with\n"
             "the file's (\"Ready to upgrade from v1.05 to v2.01\"); then the update is sent message\n"
             "by message, each one acknowledged by Lumo, after a confirmation on the terminal\n"
             "(--yes: without asking; without a terminal --yes is needed). Do not power down Lumo\n"
             "during the update. Ctrl+C cancels it as the page's Cancel does (code fa).\n"
             "The result is the page's, with its code: 00 when the update completed.\n"
             "With --json: \"file\", \"fromVersion\", \"toVersion\", \"versionChange\", \"code\".",
             { { "UPDATE", ValueKind::file } },
             { confirmationOption ("update without asking for confirmation") },
             true,
             [] (CommandContext& context) { return std::make_unique<FlashRun> (context); } };
}
} // namespace lumo::cli
