// lumo-manager ports: the MIDI ports the program can reach, as the window's selectors list them.

#include "cli/CommandRun.h"
#include "cli/Commands.h"
#include "cli/PortChoice.h"
#include "midi/ProgramPorts.h"

namespace lumo::cli
{
namespace
{
    // Lists ports without a Link: it builds its own simulator and the application's ports, so the
    // simulated pair appears in the listing.
    class PortsRun final : public CommandRun
    {
    public:
        using CommandRun::CommandRun;

        void start() override
        {
            // The ports are built over the simulator; as locals declared after it, they are
            // destroyed first.
            auto simulator = makeCommandLineSimulator (arguments());
            auto ports = makeApplicationPorts (*simulator);

            juce::StringArray lines;
            juce::DynamicObject::Ptr fields (new juce::DynamicObject());
            // Both calls append to the same lines, so the text lists all inputs before the
            // outputs, while the JSON keeps two arrays.
            fields->setProperty ("inputs", list (ports->getInputNames(), [&] (int i) { return ports->isSimulatedInput (i); }, "in ", lines));
            fields->setProperty ("outputs", list (ports->getOutputNames(), [&] (int i) { return ports->isSimulatedOutput (i); }, "out", lines));
            succeed (lines.joinIntoString ("\n"), fields);
        }

    private:
        /** One line per port ("in  * Virtual Lumo (simulator)"), and its JSON entries. */
        static juce::var list (const juce::StringArray& names, const std::function<bool (int)>& isSimulated, const juce::String& direction, juce::StringArray& lines)
        {
            juce::Array<juce::var> entries;
            for (int i = 0; i < names.size(); ++i)
            {
                // This is the same case-sensitive test as findLumoPort(), but the simulator is not
                // excluded, so "Virtual Lumo (simulator)" gets a * as well; the "simulator" field
                // tells the two apart.
                const bool lumo = names[i].contains (lumoPortMarker);
                // "in " is padded to three characters so names line up under "out", as in "in  *
                // Virtual Lumo (simulator)".
                lines.add (direction + (lumo ? " * " : "   ") + names[i]);

                juce::DynamicObject::Ptr entry (new juce::DynamicObject());
                entry->setProperty ("name", names[i]);
                entry->setProperty ("lumo", lumo);
                entry->setProperty ("simulator", isSimulated (i));
                // The var takes its own reference to the object, which keeps it alive after entry
                // goes out of scope.
                entries.add (entry.get());
            }
            return entries;
        }
    };
} // namespace

Command portsCommand()
{
    // The command takes no operands and no options of its own.
    return { "ports",
             "list the MIDI inputs and outputs, marking Lumo's",
             "Lists the MIDI inputs (\"in\") and outputs (\"out\") the program can reach, one per line,\n"
             "with a * before those whose names contain \"Lumo\". \"Virtual Lumo (simulator)\" is the\n"
             "simulated Lumo built into the program (--simulator).\n"
             "With --json: {\"inputs\": [...], \"outputs\": [...]}, each port with its \"name\" and\n"
             "whether it is a \"lumo\" port and the \"simulator\".",
             {},
             {},
             false,
             [] (CommandContext& context) { return std::make_unique<PortsRun> (context); } };
}
} // namespace lumo::cli
