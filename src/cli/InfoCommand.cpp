// lumo-manager info: the synthesizer's system information, as the firmware page shows it.

#include "cli/CommandRun.h"
#include "cli/Commands.h"
#include "firmware/SystemInformation.h"
#include "midi/MessageCatalogue.h"
#include "midi/MessageReceivers.h"
#include "transfer/TransferTiming.h"

#include <optional>

namespace lumo::cli
{
namespace
{
    /** Bytes of the two replies on the wire, for the wait. */
    constexpr int replyBytes = 31 + 20;

    class InfoRun final : public CommandRun, private FirmwareReceiver, private juce::Timer
    {
    public:
        using CommandRun::CommandRun;

        ~InfoRun() override
        {
            stopTimer();
            if (link != nullptr)
                link->getManager().setFirmwarePage (nullptr);
        }

        void start() override
        {
            link = openLink (true);
            if (link == nullptr)
                return;

            link->getManager().setFirmwarePage (this);
            progress().say ("Asking Lumo for its system information (on \"" + link->getOutputName() + "\")");
            const MessageCatalogue messages (link->getManager(), *link);
            if (messages.sendSystemInfoRequest() == MidiManager::SendResult::failed
                || messages.sendSerialNumberRequest() == MidiManager::SendResult::failed)
                return fail (ExitStatus::failed, "The MIDI output stopped taking data. Please check the MIDI connection and try again.");
            startTimer (juce::roundToInt (TransferTiming().waitMs (replyBytes)));
        }

        void cancel() override
        {
            stopTimer();
            CommandRun::cancel();
        }

    private:
        void showSystemInformation (const Byte* payload, std::size_t size) override
        {
            information = decodeSystemInformation (payload, size);
            endWhenComplete();
        }

        void showSerialNumber (const Byte* payload, std::size_t size) override
        {
            serialNumber = decodeSerialNumber (payload, size);
            endWhenComplete();
        }

        void signalFirmwareAck (Byte) override {}

        void endWhenComplete()
        {
            if (information.has_value() && serialNumber.has_value())
                report();
        }

        void timerCallback() override
        {
            stopTimer();
            if (information.has_value())
                return report(); // an answer without the serial number still says what matters
            fail (ExitStatus::notReached,
                  "Lumo did not answer. Check that MIDI from Lumo is connected (\"" + juce::String (programName)
                      + " ports\" lists the ports) and that Lumo's Device ID is " + juce::String (link->getDeviceNumber()) + " (--device).");
        }

        void report()
        {
            stopTimer();
            const auto serial = serialNumber.value_or (unknownField);
            juce::String text;
            text << "Lumo Software Version:          " << information->softwareVersion << "\n"
                 << "Control Panel Firmware Version: " << information->controlPanelVersion << "\n"
                 << "System Serial Number:           " << serial << "\n"
                 << "FPGA Build Version:             " << information->fpgaVersion << "\n";

            juce::DynamicObject::Ptr fields (new juce::DynamicObject());
            fields->setProperty ("softwareVersion", information->softwareVersion);
            fields->setProperty ("controlPanelVersion", information->controlPanelVersion);
            fields->setProperty ("serialNumber", serial);
            fields->setProperty ("fpgaVersion", information->fpgaVersion);
            succeed (text, fields);
        }

        std::unique_ptr<Link> link;
        std::optional<SystemInformation> information;
        std::optional<juce::String> serialNumber;
    };
} // namespace

Command infoCommand()
{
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
