/*
 * Asks the synthesizer for its system information and serial number. The request makes itself the
 * manager's firmware page, so both replies come to its show methods. A timer bounds the wait.
 * Whichever comes first, both replies, the timer or a failed send, leads to finish(), which runs
 * the callback once.
 */
#include "cli/SystemInformationRequest.h"

#include "midi/MessageCatalogue.h"
#include "transfer/TransferTiming.h"

namespace lumo::cli
{
namespace
{
    /** Bytes of the two replies on the wire, for the wait. */
    constexpr int replyBytes = 31 + 20;
} // namespace

SystemInformationRequest::SystemInformationRequest (Link& l) : link (l) {}

SystemInformationRequest::~SystemInformationRequest()
{
    stopTimer();
    // The page is cleared only while it still points here, so a receiver set later is not
    // unhooked.
    if (link.getManager().getFirmwarePage() == this)
        link.getManager().setFirmwarePage (nullptr);
}

void SystemInformationRequest::send (std::function<void (const Answer&)> answered)
{
    onAnswer = std::move (answered);
    answer = {};
    link.getManager().setFirmwarePage (this);

    const MessageCatalogue messages (link.getManager(), link);
    if (messages.sendSystemInfoRequest() == MidiManager::SendResult::failed
        || messages.sendSerialNumberRequest() == MidiManager::SendResult::failed)
    {
        answer.sendFailed = true;
        return finish();
    }
    // Waits as long as TransferTiming gives for both replies' bytes on the wire.
    startTimer (juce::roundToInt (TransferTiming().waitMs (replyBytes)));
}

void SystemInformationRequest::stop()
{
    stopTimer();
    onAnswer = nullptr;
}

void SystemInformationRequest::showSystemInformation (const Byte* payload, std::size_t size)
{
    answer.information = decodeSystemInformation (payload, size);
    // The first reply is only stored; the second one, whichever it is, ends the wait.
    if (answer.serialNumber.has_value())
        finish();
}

void SystemInformationRequest::showSerialNumber (const Byte* payload, std::size_t size)
{
    answer.serialNumber = decodeSerialNumber (payload, size);
    if (answer.information.has_value())
        finish();
}

void SystemInformationRequest::timerCallback() { finish(); }

void SystemInformationRequest::finish()
{
    stopTimer();
    // The callback is moved out and cleared before it runs. A later timer tick or reply then finds
    // nothing to call, and the callback may start a new send.
    auto answered = std::move (onAnswer);
    onAnswer = nullptr;
    if (answered)
        answered (answer);
}
} // namespace lumo::cli
