#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace lumo::test
{
/** Registers this process with JUCE as a standalone application. JUCE treats a process that
    way only when an application factory is registered; without it, its X11 layer installs no
    error handlers, and the first harmless X error (for example a window property a bare Xvfb
    has no atom for) would end the process. */
bool registerAsStandaloneApplication();

/** Initialises JUCE the way the program's own start-up does. */
struct StandaloneJuce
{
    bool registered = registerAsStandaloneApplication(); // before JUCE starts
    juce::ScopedJuceInitialiser_GUI juce;
};
} // namespace lumo::test
