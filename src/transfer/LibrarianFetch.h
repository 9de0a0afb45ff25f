#pragma once

#include "common/DeviceContext.h"
#include "midi/MessageCatalogue.h"
#include "transfer/FetchPlans.h"
#include "transfer/SessionReplyTap.h"
#include "transfer/TransferSession.h"

#include <memory>

namespace lumo
{
class SoundStore;
class MultiStore;

/** Get Bank and Get Multi Bank seen through to the end: the store asks and stores exactly as it
    always does, while a session watches the replies go by, counts them, waits as long as the
    link warrants and asks again for what is missing. Answers still on their way once the
    session has ended (a Cancel, a Get that fell short) are kept from the store: the result
    and the history's step say what the bank holds, and nothing lands after them. Until they
    can no longer come the fetch says it is still catching replies, so that no other transfer
    counts them as its own. Destroying it stops the watching. Message thread only. */
class LibrarianFetch final
{
public:
    /** Synthesizer bank `synthBank` into editor bank `editorBank` (0 = A, 1 = B). */
    static std::unique_ptr<LibrarianFetch> patchBank (MidiManager& manager,
                                                      const DeviceContext& context,
                                                      SoundStore& store,
                                                      int editorBank,
                                                      int synthBank,
                                                      const TransferClock& clock,
                                                      TransferTiming timing = {});

    /** All 128 multis into the multi store. */
    static std::unique_ptr<LibrarianFetch> multiBank (MidiManager& manager,
                                                      const DeviceContext& context,
                                                      MultiStore& store,
                                                      const TransferClock& clock,
                                                      TransferTiming timing = {});

    ~LibrarianFetch();

    TransferSession& getSession() noexcept { return *session; }

    /** After the session's end: stops watching once its outstanding requests are over. */
    void release() { tap.releaseAfter (session.get()); }
    bool isCatchingReplies() const noexcept { return tap.isInPlace(); }

private:
    LibrarianFetch (MidiManager& manager, const DeviceContext& context, const TransferClock& clock);

    MessageCatalogue messages;
    std::unique_ptr<TransferPlan> plan;
    SessionReplyTap tap;
    std::unique_ptr<TransferSession> session;
};
} // namespace lumo
