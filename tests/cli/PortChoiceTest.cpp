// A port named on the command line, and the Lumo's port chosen without one.

#include "cli/PortChoice.h"

#include <gtest/gtest.h>

using namespace lumo::cli;

// The table gives each wanted text, the position matchPort must return, and words its problem text
// must hold; -1 means no port is chosen.
TEST (PortChoice, AnExactNameWinsThenAPartThatFitsOnePortOnly)
{
    const juce::StringArray names { "Lumo MIDI 1", "Lumo MIDI 10", "USB MIDI Cable: Port 1 (hw:2,0,0)", "Virtual Lumo (simulator)",
                                    juce::String::fromUTF8 ("Ümlaut Synth") };
    const struct
    {
        const char* wanted;
        int position;
        const char* problemSays;
    } cases[] = {
        { "Lumo MIDI 1", 0, "" },       // exact, though "Lumo MIDI 10" contains it
        { "lumo midi 10", 1, "" },      // one port only contains it
        { "usb", 2, "" },
        { "(hw:2,0,0)", 2, "" },
        { "simulator", 3, "" },
        { "Ümlaut", 4, "" },
        { "lumo midi", -1, "fits several MIDI inputs: \"Lumo MIDI 1\", \"Lumo MIDI 10\"" },
        { "Lumo", -1, "fits several" },
        { "Korg", -1, "there is no MIDI input \"Korg\"" },
        { "", -1, "there is no MIDI input" },
    };

    for (const auto& c : cases)
    {
        // The third argument, "input", is the word used in the messages. A problem text comes
        // exactly when the position is -1, as the third check asserts.
        const auto match = matchPort (names, juce::String::fromUTF8 (c.wanted), "input");
        EXPECT_EQ (match.position, c.position) << c.wanted;
        EXPECT_TRUE (match.problem.contains (c.problemSays)) << c.wanted << ": " << match.problem;
        EXPECT_EQ (match.problem.isEmpty(), c.position >= 0) << c.wanted;
    }
}

TEST (PortChoice, WithoutANameTheFirstLumoPortButNeverTheSimulators)
{
    // Builds the predicate findLumoPort calls with each index; it marks only the given position as
    // the simulator, and -1 marks none.
    const auto simulatorAt = [] (int position) { return [position] (int i) { return i == position; }; };

    // The simulator at 0 and Midi Through at 1 are passed over, so the first real Lumo port, at 2,
    // is chosen.
    EXPECT_EQ (findLumoPort ({ "Virtual Lumo (simulator)", "Midi Through", "Lumo MIDI 1", "Lumo MIDI 2" }, simulatorAt (0)), 2);
    EXPECT_EQ (findLumoPort ({ "Midi Through", "Virtual Lumo (simulator)" }, simulatorAt (1)), -1);
    // Neither name has "Lumo" with this exact case, so neither is chosen.
    EXPECT_EQ (findLumoPort ({ "LUMO (all capitals)", "lumo" }, simulatorAt (-1)), -1) << "the window's rule: \"Lumo\" as written";
    EXPECT_EQ (findLumoPort ({}, simulatorAt (-1)), -1);
}
