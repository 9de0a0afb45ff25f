#include "midi/alsa/AlsaPortMapping.h"

#include <gtest/gtest.h>

using namespace lumo::alsa;

TEST (AlsaPortMapping, JuceIdentifiersNameClientAndPort)
{
    struct Case
    {
        const char* identifier;
        int client, port; // -1: not an address
    };
    const std::vector<Case> cases {
        { "20-0", 20, 0 },
        { "24-1", 24, 1 },
        { "128-33", 128, 33 },
        { "14-0", 14, 0 },
        { "", -1, -1 },
        { "20", -1, -1 },
        { "20-", -1, -1 },
        { "-3", -1, -1 },
        { "20-x", -1, -1 },
        { "20-1-2", -1, -1 },
        { "Lumo MIDI 1", -1, -1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.identifier);
        const auto address = parseSequencerAddress (c.identifier);
        if (c.client < 0)
        {
            EXPECT_FALSE (address.has_value());
            continue;
        }
        ASSERT_TRUE (address.has_value());
        EXPECT_EQ (address->client, c.client);
        EXPECT_EQ (address->port, c.port);
    }
}

TEST (AlsaPortMapping, ACardsHardwarePortIsItsRawMidiSubdevice)
{
    struct Case
    {
        int card, port;
        bool hardware;
        const char* device; // nullptr: stays on the sequencer
    };
    const std::vector<Case> cases {
        { 0, 0, true, "hw:0,0,0" },
        { 1, 0, true, "hw:1,0,0" },
        { 1, 1, true, "hw:1,0,1" },    // second port of a multi-port USB interface
        { 2, 15, true, "hw:2,0,15" },
        { 1, 31, true, "hw:1,0,31" },  // last subdevice of device 0
        { 1, 32, true, "hw:1,1,0" },   // first subdevice of device 1
        { 3, 33, true, "hw:3,1,1" },
        { 1, 100, true, "hw:1,3,4" },
        { 4, 255, true, "hw:4,7,31" }, // the last port a card can have
        { 1, 256, true, nullptr },     // beyond a card's eight devices
        { -1, 0, true, nullptr },      // a program's client belongs to no card
        { -1, 0, false, nullptr },
        { 2, 0, false, nullptr },      // a card's software port (virtual raw MIDI)
        { 1, -1, true, nullptr },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "card " << c.card << ", port " << c.port << (c.hardware ? ", hardware" : ", software"));
        const auto name = rawMidiDeviceName ({ c.card, c.port, c.hardware });
        if (c.device == nullptr)
            EXPECT_FALSE (name.has_value());
        else
            EXPECT_EQ (name.value_or ("(none)"), c.device);
    }
}
