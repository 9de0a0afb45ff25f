/*
 * Builds fetches in which the editor's store requests and keeps a bank as usual while a session
 * counts the replies through an observing tap. Each factory creates the plan first, sets the late
 * answers the tap watches for, then builds the session on that plan and feeds it to the tap; the
 * session refers to the plan, so the plan must already exist.
 */
#include "transfer/LibrarianFetch.h"

#include "store/SoundStore.h"
#include "store/multi/MultiStore.h"

namespace lumo
{
LibrarianFetch::LibrarianFetch (MidiManager& manager, const DeviceContext& context, const TransferClock& clock)
    : messages (manager, context), tap (manager, SessionReplyTap::Mode::observe, clock)
{
}

LibrarianFetch::~LibrarianFetch()
{
    // Detach the session from the tap before destroying it, so the tap holds no pointer to a freed
    // session.
    tap.feed (nullptr);
    session.reset();
}

std::unique_ptr<LibrarianFetch> LibrarianFetch::patchBank (MidiManager& manager,
                                                           const DeviceContext& context,
                                                           SoundStore& store,
                                                           int editorBank,
                                                           int synthBank,
                                                           const TransferClock& clock,
                                                           TransferTiming timing)
{
    // Plain new is used because the constructor is private, which std::make_unique cannot reach.
    std::unique_ptr<LibrarianFetch> fetch (new LibrarianFetch (manager, context, clock));
    fetch->plan = std::make_unique<EditorBankFetch> (store, fetch->messages, editorBank, synthBank);
    fetch->tap.setLateAnswers ({ synthBank, false });
    fetch->session = std::make_unique<TransferSession> (manager, *fetch->plan, clock, timing);
    fetch->tap.feed (fetch->session.get());
    return fetch;
}

std::unique_ptr<LibrarianFetch> LibrarianFetch::multiBank (MidiManager& manager,
                                                           const DeviceContext& context,
                                                           MultiStore& store,
                                                           const TransferClock& clock,
                                                           TransferTiming timing)
{
    std::unique_ptr<LibrarianFetch> fetch (new LibrarianFetch (manager, context, clock));
    fetch->plan = std::make_unique<EditorMultiFetch> (store, fetch->messages);
    fetch->tap.setLateAnswers ({ -1, true });
    fetch->session = std::make_unique<TransferSession> (manager, *fetch->plan, clock, timing);
    fetch->tap.feed (fetch->session.get());
    return fetch;
}
} // namespace lumo
