// Which announcements of the MIDI service make the program look at its port lists again.

#include "midi/ClientAnnouncementFilter.h"

#include <gtest/gtest.h>

#include <map>

using namespace lumo;

TEST (ClientAnnouncementFilter, OnlyOtherProcessesClientsCount)
{
    using Kind = ClientAnnouncement::Kind;
    // Owner numbers: the filter is told that us is the program's own, and the lookup below maps
    // each live client number to one of these.
    constexpr int us = 5120, synthDriver = -1, softSynth = 7777;

    // The clients alive when each announcement is read.
    std::map<int, int> alive { { 0, synthDriver }, { 24, synthDriver }, { 129, us }, { 130, softSynth } };
    // Reports the owner of a client still in alive, and nothing once a step has erased it.
    ClientAnnouncementFilter filter (us, [&] (int client) -> std::optional<int> {
        const auto found = alive.find (client);
        return found != alive.end() ? std::optional<int> (found->second) : std::nullopt;
    });
    // Known in advance, so the synthesizer's port and client exits still count after it is gone
    // from alive.
    filter.remember (24, synthDriver);

    struct Step
    {
        const char* what;
        Kind kind;
        int client;
        bool counts;
        /** The client ends before the announcement is read. */
        bool goneBeforeRead = false;
    };
    // Steps run in order against one filter, so what earlier steps made it remember decides later
    // answers.
    const Step steps[] = {
        { "a soft synth's port", Kind::portStarted, 130, true },
        { "the program opens an input", Kind::portStarted, 129, false },
        { "a listing's passing client, gone before it is read", Kind::clientStarted, 140, false, true },
        { "... and its end", Kind::clientExited, 140, false },
        { "the program's input client, seen alive, then ending", Kind::portExited, 129, false, true },
        { "... its end", Kind::clientExited, 129, false },
        { "the synthesizer unplugged: its port", Kind::portExited, 24, true, true },
        { "... and its client", Kind::clientExited, 24, true },
        { "a port of a client gone before anyone could ask", Kind::portStarted, 141, true },
        { "a number used again by another program", Kind::portStarted, 129, true },
    };
    for (const auto& step : steps)
    {
        if (step.goneBeforeRead)
            alive.erase (step.client);
        // Client 129 now belongs to another program; its exit was read in an earlier step, so this
        // counts, unlike the second test, where no exit is seen.
        if (std::string (step.what) == "a number used again by another program")
            alive[129] = softSynth;
        EXPECT_EQ (filter.counts ({ step.kind, step.client }), step.counts) << step.what;
    }
}

TEST (ClientAnnouncementFilter, AfterLostAnnouncementsOwnersAreAskedAgain)
{
    using Kind = ClientAnnouncement::Kind;
    int ownerOf129 = 5120;
    ClientAnnouncementFilter filter (5120, [&] (int) -> std::optional<int> { return ownerOf129; });
    EXPECT_FALSE (filter.counts ({ Kind::portStarted, 129 }));

    // Its exit was among the announcements lost; another program now has its number.
    ownerOf129 = 7777;
    EXPECT_FALSE (filter.counts ({ Kind::portStarted, 129 })) << "still remembered as the program's own";
    // After forgetAll the owner of 129 is asked again and found to be another program, so its port
    // counts.
    filter.forgetAll();
    EXPECT_TRUE (filter.counts ({ Kind::portStarted, 129 }));
}
