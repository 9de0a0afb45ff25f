/*
 * Builds a command's Link from its arguments. open() first checks --device and the port options
 * for conflicts. It then makes the simulator (loading its state when --simulator-state is given),
 * a MIDI manager over the application's ports, and the two stores. Only after that does
 * choosePorts() pick the input and output. A usage error returns before anything is built, while a
 * port failure returns notReached and drops the half-built Link. The destructor tears down in a
 * fixed order and then saves the simulator's state to the same file.
 */
#include "cli/Link.h"

#include "catalogue/ProgramSimulator.h"
#include "cli/PortChoice.h"
#include "cli/SimulatorState.h"
#include "midi/ProgramPorts.h"
#include "midi/SysexFrame.h"

namespace lumo::cli
{
namespace
{
    /** The device number of --device, or -1 when the text is not one. */
    int deviceNumberOf (const juce::String& text)
    {
        // Only one or two decimal digits pass, so signs, spaces and "007" are refused before
        // parsing. "5" gives 5, but "32" passes this test and is turned into -1 below, since
        // numDeviceNumbers is 32.
        if (text.isEmpty() || text.length() > 2 || ! text.containsOnly ("0123456789"))
            return -1;
        const auto number = text.getIntValue();
        return number < numDeviceNumbers ? number : -1;
    }

    /** The port a command means: the simulator's, the one named, or the Lumo's. */
    PortMatch choosePort (const juce::StringArray& names,
                          const std::function<bool (int)>& isSimulated,
                          bool simulator,
                          const juce::String& wanted,
                          const juce::String& direction)
    {
        // With --simulator the first port reported as simulated is taken and the wanted name is
        // ignored; open() has already refused --simulator together with a port name.
        if (simulator)
        {
            for (int i = 0; i < names.size(); ++i)
                if (isSimulated (i))
                    return { i, {} };
            return { -1, "the simulator has no MIDI " + direction };
        }
        // Once a name is given there is no fallback to the Lumo marker, so a name that fits
        // nothing fails rather than picking a default.
        if (wanted.isNotEmpty())
            return matchPort (names, wanted, direction);

        const auto found = findLumoPort (names, isSimulated);
        if (found >= 0)
            return { found, {} };
        // The hint names the option of this direction: --in for "input", --out otherwise.
        return { -1, "no MIDI " + direction + " has \"" + lumoPortMarker + "\" in its name: name the port with --"
                         + (direction == "input" ? "in" : "out") + " or --port, or use --simulator (\"" + programName
                         + " ports\" lists the ports)" };
    }
} // namespace

std::unique_ptr<SimulatedLumo> makeCommandLineSimulator (const Arguments& arguments)
{
    // Starts from applicationSimulatorOptions() and changes only the DIN wire model, which is on
    // exactly when --simulator-din is present.
    auto options = applicationSimulatorOptions();
    options.dinWireModel = arguments.has (option::simulatorDin);
    return std::make_unique<SimulatedLumo> (options);
}

Link::Opening Link::open (const Arguments& arguments, bool needsInput)
{
    const auto wrongUsage = [] (const juce::String& problem) { return Opening { nullptr, ExitStatus::wrongUsage, problem }; };

    // Without --device the default sysex number stays; with it, anything deviceNumberOf() rejects
    // is a usage error before any port or simulator exists.
    int device = sysex::defaultDeviceNumber;
    if (arguments.has (option::device))
    {
        device = deviceNumberOf (arguments.value (option::device));
        if (device < 0)
            return wrongUsage ("--device takes a number from 0 to 31, not \"" + arguments.value (option::device) + "\"");
    }

    // --simulator excludes every port name, and --port excludes --in and --out, because each
    // already fixes both directions; --in and --out together are allowed.
    const bool namesPort = arguments.has (option::in) || arguments.has (option::out) || arguments.has (option::port);
    if (arguments.has (option::simulator) && namesPort)
        return wrongUsage ("--simulator chooses both ports: leave out --in, --out and --port");
    if (arguments.has (option::port) && (arguments.has (option::in) || arguments.has (option::out)))
        return wrongUsage ("--port names both ports: leave out --in and --out");

    // The order matters: the simulator needs its saved state loaded before makeApplicationPorts()
    // wraps it, and the manager must exist before the stores are given it.
    std::unique_ptr<Link> link (new Link());
    link->deviceNumber = (std::uint8_t) device;
    link->simulator = makeCommandLineSimulator (arguments);
    if (arguments.has (option::simulatorState))
    {
        link->simulatorState = juce::File::getCurrentWorkingDirectory().getChildFile (arguments.value (option::simulatorState));
        loadSimulatorState (*link->simulator, link->simulatorState);
    }
    link->manager = std::make_unique<MidiManager> (makeApplicationPorts (*link->simulator));
    link->manager->DeviceId = device;
    link->multis = std::make_unique<MultiStore> (*link, *link->manager, link->notifier);
    link->sounds = std::make_unique<SoundStore> (*link, *link->manager, link->notifier);

    // A failure here is notReached, not wrongUsage; returning nullptr destroys the Link, so its
    // destructor still runs, including the state save.
    const auto problem = link->choosePorts (arguments, needsInput);
    if (problem.isNotEmpty())
        return { nullptr, ExitStatus::notReached, problem };
    return { std::move (link), ExitStatus::done, {} };
}

juce::String Link::choosePorts (const Arguments& arguments, bool needsInput)
{
    auto& ports = manager->getPorts();
    const bool simulated = arguments.has (option::simulator);
    // Each direction prefers its own option and falls back to --port's value, so --port NAME
    // serves both input and output.
    const auto named = [&arguments] (const char* own) {
        return arguments.has (own) ? arguments.value (own) : arguments.value (option::port);
    };

    // The input is chosen only for commands that wait for answers, and before the output, so its
    // problem is the one reported. selectMainInput() takes the position plus one, whereas
    // openOutput() takes the bare position.
    if (needsInput)
    {
        const auto names = ports.getInputNames();
        const auto match = choosePort (names, [&ports] (int i) { return ports.isSimulatedInput (i); }, simulated, named (option::in), "input");
        if (match.position < 0)
            return match.problem;
        manager->selectMainInput (match.position + 1);
        inputName = names[match.position];
    }

    const auto names = ports.getOutputNames();
    const auto match = choosePort (names, [&ports] (int i) { return ports.isSimulatedOutput (i); }, simulated, named (option::out), "output");
    if (match.position < 0)
        return match.problem;
    outputName = names[match.position];
    manager->openOutput (match.position);
    // Finding the name does not mean the port opened, so hasOutput() is checked to report the
    // failure by name now.
    if (! manager->hasOutput())
        return "the MIDI output \"" + outputName + "\" could not be opened";
    return {};
}

juce::String noAnswerAdvice (const Link& link)
{
    return "Check that MIDI from Lumo is connected (\"" + juce::String (programName) + " ports\" lists the ports) and that Lumo's Device ID is "
           + juce::String (link.getDeviceNumber()) + " (--device).";
}

Link::~Link()
{
    // The stores leave the manager; the manager stops the deliveries of the simulator's replies.
    sounds.reset();
    multis.reset();
    manager.reset();
    // State is saved only when --simulator-state set the file, and only after the manager is gone.
    // A failed save can only be printed, since a destructor returns no status.
    if (simulatorState != juce::File() && ! saveSimulatorState (*simulator, simulatorState))
        std::fprintf (stderr, "%s: the simulator's state could not be saved in %s\n", programName, simulatorState.getFullPathName().toRawUTF8());
}
} // namespace lumo::cli
