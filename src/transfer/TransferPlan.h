#pragma once

#include "common/Bytes.h"

#include <vector>

namespace lumo
{
/** What one fetch asks the synthesizer for, item by item (the programs of a bank, the multis,
    the names of the multis), how it asks, and what it makes of each reply. A transfer session
    runs it: it decides when to ask and when to ask again; the plan only sends and recognises. */
class TransferPlan
{
public:
    /** Which item a reply answers (-1: none of this plan's), and whether it arrived intact. */
    struct Match
    {
        int item = -1;
        bool intact = false;
        bool answersAnItem() const noexcept { return item >= 0; }
    };

    virtual ~TransferPlan() = default;

    virtual int numItems() const = 0;

    /** Bytes one reply takes on the wire, for waits and estimates. */
    virtual int replyBytes() const = 0;

    /** Sends the requests for these items, in this order, back to back. `round` is 0 the first
        time and counts the repeats. Returns false when the MIDI output failed. */
    virtual bool sendRequests (const std::vector<int>& items, int round) = 0;

    // Replies the session offers; a plan that keeps data stores an intact one here.
    virtual Match offerPatchReply (const Byte* /*patch224*/, Byte /*checksum*/, Byte /*bank*/, Byte /*program*/) { return {}; }
    virtual Match offerMultiReply (const Byte* /*payload129*/, Byte /*number*/) { return {}; }
    virtual Match offerMultiNameReply (Byte /*key1*/, Byte /*key2*/, const Byte* /*payload23*/) { return {}; }
};
} // namespace lumo
