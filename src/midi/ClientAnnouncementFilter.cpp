/*
 * Judges each announcement by its client's owner, found in the remembered map or else asked of the
 * lookup and cached.
 */
#include "midi/ClientAnnouncementFilter.h"

namespace lumo
{
ClientAnnouncementFilter::ClientAnnouncementFilter (int own, OwnerLookup lookup) : ownProcess (own), ownerOf (std::move (lookup)) {}

bool ClientAnnouncementFilter::counts (const ClientAnnouncement& announcement)
{
    using Kind = ClientAnnouncement::Kind;

    std::optional<int> owner;
    if (const auto known = owners.find (announcement.client); known != owners.end())
        owner = known->second;
    else if (ownerOf != nullptr && (owner = ownerOf (announcement.client)).has_value())
        owners[announcement.client] = *owner;

    // Erased only after the owner was read, so an exit is still judged by that owner.
    if (announcement.kind == Kind::clientExited)
        owners.erase (announcement.client);

    if (owner.has_value())
        return *owner != ownProcess;

    // No owner known: only port announcements count.
    const bool aboutAPort = announcement.kind == Kind::portStarted || announcement.kind == Kind::portExited || announcement.kind == Kind::portChanged;
    return aboutAPort;
}
} // namespace lumo
