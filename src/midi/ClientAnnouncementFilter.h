#pragma once

#include <functional>
#include <map>
#include <optional>

namespace lumo
{
/** One announcement of a MIDI service that names the client (the program's connection to it)
    behind every change, as the ALSA sequencer's announce port does. */
struct ClientAnnouncement
{
    enum class Kind
    {
        clientStarted,
        clientExited,
        clientChanged,
        portStarted,
        portExited,
        portChanged
    };

    Kind kind;
    int client;
};

/** Decides which announcements may have changed the port lists the program shows: those of
    other processes' clients only.

    The program's own clients come and go all the time: listing the ports may open and close a
    client (JUCE does so whenever none of its ports is open), and so does looking at a port
    before opening it. Each is announced; reacting to those by listing again would announce
    again, a loop that keeps the message thread busy for as long as the program runs.

    The owner of a client can be asked only while the client exists, so the owner seen first is
    remembered until the client exits. A client that is gone before anyone could ask had no port
    anyone listed, unless it announced one: its ports count, its own comings and goings do not
    (a client's ports are announced one by one, also when the client ends). */
class ClientAnnouncementFilter
{
public:
    /** The process that owns the client now; none when the client no longer exists. */
    using OwnerLookup = std::function<std::optional<int> (int client)>;

    ClientAnnouncementFilter (int ownProcess, OwnerLookup ownerOf);

    /** A client that exists as following begins (so that its end is judged by its owner). */
    void remember (int client, int process) { owners[client] = process; }

    /** Whether the announcement may have changed the port lists. */
    bool counts (const ClientAnnouncement& announcement);

    /** Announcements were lost (the service's queue overflowed): what was remembered may be
        stale, since a number a client had may since belong to another program. */
    void forgetAll() { owners.clear(); }

private:
    const int ownProcess;
    const OwnerLookup ownerOf;
    std::map<int, int> owners;
};
} // namespace lumo
