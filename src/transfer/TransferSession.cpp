#include "transfer/TransferSession.h"

namespace lumo
{
namespace
{
    // How often the waits are looked at; far below any wait, so an end is never noticed late.
    constexpr int checkIntervalMs = 50;
} // namespace

double SystemTransferClock::nowMs() const { return juce::Time::getMillisecondCounterHiRes(); }

TransferSession::TransferSession (MidiManager& m, TransferPlan& p, const TransferClock& c, TransferTiming t)
    : manager (m), plan (p), clock (c), timing (t)
{
    progress.expected = juce::jmax (0, plan.numItems());
}

TransferSession::~TransferSession()
{
    stopTimer();
    cancelPendingUpdate();
}

void TransferSession::start()
{
    if (state != State::idle)
        return;

    const auto n = (std::size_t) juce::jmax (0, plan.numItems());
    received.assign (n, false);
    lastWasDamaged.assign (n, false);
    progress = { 0, (int) n, 0 };
    state = State::running;
    lossesAtStart = manager.getPortLosses();

    if (! manager.hasOutput())
        return finish (Outcome::noOutput);
    if (n == 0)
        return finish (Outcome::complete);

    std::vector<int> all ((std::size_t) n);
    for (std::size_t i = 0; i < n; ++i)
        all[i] = (int) i;
    sendRound (std::move (all));
    if (state == State::running)
        startTimer (checkIntervalMs);
}

void TransferSession::sendRound (std::vector<int> items)
{
    roundItems = std::move (items);
    inRound.assign (received.size(), false);
    for (auto item : roundItems)
        inRound[(std::size_t) item] = true;
    answeredThisRound.assign (received.size(), false);
    answeredInRound = 0;

    if (! plan.sendRequests (roundItems, progress.round))
        return finish (deviceWentAway() ? Outcome::deviceGone : Outcome::outputFailed);

    // The wait starts once the requests are out: their own sending is not the synthesizer's delay.
    extendDeadline();
}

int TransferSession::outstanding() const noexcept
{
    // Nothing more can come from a device that has gone.
    if (result.outcome == Outcome::deviceGone && state == State::finished)
        return 0;
    return (int) roundItems.size() - answeredInRound;
}

double TransferSession::quietAtMs() const
{
    const auto now = clock.nowMs();
    return outstanding() > 0 ? juce::jmax (now, deadlineMs) : now;
}

void TransferSession::extendDeadline()
{
    deadlineMs = clock.nowMs() + timing.waitMs ((std::int64_t) outstanding() * plan.replyBytes());
}

void TransferSession::cancel()
{
    if (state == State::running)
        finish (Outcome::cancelled);
}

void TransferSession::checkTime()
{
    if (state != State::running)
        return;
    if (deviceWentAway())
        return finish (Outcome::deviceGone);
    if (clock.nowMs() >= deadlineMs)
        endRound();
}

bool TransferSession::offerPatchReply (const Byte* patch, Byte checksum, Byte bank, Byte program)
{
    return state == State::running && account (plan.offerPatchReply (patch, checksum, bank, program));
}

bool TransferSession::offerMultiReply (const Byte* payload, Byte number)
{
    return state == State::running && account (plan.offerMultiReply (payload, number));
}

bool TransferSession::offerMultiNameReply (Byte key1, Byte key2, const Byte* payload)
{
    return state == State::running && account (plan.offerMultiNameReply (key1, key2, payload));
}

bool TransferSession::account (TransferPlan::Match match)
{
    if (! match.answersAnItem() || ! juce::isPositiveAndBelow (match.item, (int) received.size()))
        return false;

    const auto item = (std::size_t) match.item;
    anyReply = true;

    // A late answer to an earlier round counts as well as one to this round.
    if (inRound[item] && ! answeredThisRound[item])
    {
        answeredThisRound[item] = true;
        ++answeredInRound;
    }

    if (match.intact)
    {
        lastWasDamaged[item] = false;
        if (! received[item])
        {
            received[item] = true;
            ++progress.received;
            if (onProgress)
                onProgress (progress);
        }
    }
    else if (! received[item])
    {
        lastWasDamaged[item] = true;
    }

    if (progress.received == progress.expected)
        finish (Outcome::complete);
    else if (answeredInRound == (int) roundItems.size())
        endRound(); // every request of this round has had its answer: no need to wait
    else
        extendDeadline();
    return true;
}

void TransferSession::endRound()
{
    std::vector<int> missing;
    for (std::size_t i = 0; i < received.size(); ++i)
        if (! received[i])
            missing.push_back ((int) i);

    if (missing.empty())
        return finish (Outcome::complete);

    // Asking again only helps a synthesizer that answers at all.
    if (! anyReply || progress.round >= maxRepeats)
        return finish (Outcome::incomplete);

    ++progress.round;
    if (onProgress)
        onProgress (progress);
    sendRound (std::move (missing));
}

void TransferSession::finish (Outcome outcome)
{
    if (state == State::finished)
        return;

    stopTimer();
    result = {};
    result.outcome = outcome;
    result.expected = progress.expected;
    result.received = progress.received;
    result.repeats = progress.round;
    result.anyReply = anyReply;
    if (outcome == Outcome::deviceGone)
        result.lostPort = manager.getLastLostPort();
    for (std::size_t i = 0; i < received.size(); ++i)
        if (! received[i])
        {
            result.missing.push_back ((int) i);
            if (lastWasDamaged[i])
                result.damaged.push_back ((int) i);
        }

    // Outstanding requests are kept in `roundItems` so that the owner can still see how many
    // answers may yet arrive; the state says nothing more is waited for.
    state = State::finished;
    triggerAsyncUpdate();
}

void TransferSession::handleAsyncUpdate()
{
    // The owner may destroy this session from the callback: nothing is touched after it.
    auto callback = onFinished;
    const auto copy = result;
    if (callback)
        callback (copy);
}
} // namespace lumo
