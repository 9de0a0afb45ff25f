#pragma once

#include <juce_core/juce_core.h>

namespace lumo::alsa
{
/** Whether a sequencer client of this process reads from the port that JUCE's identifier
    ("client-port") names. A subscription ends when its port goes and is not made again when a
    port comes back at the same address (a device plugged in again keeps its client number):
    an input open on it then receives nothing. True when it cannot be told. */
bool isReadByThisProcess (const juce::String& identifier);
} // namespace lumo::alsa
