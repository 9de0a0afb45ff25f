#pragma once

#include "cli/CommandLineNotifier.h"
#include "cli/CommandLineParser.h"
#include "cli/ExitStatus.h"
#include "common/DeviceContext.h"
#include "midi/MidiManager.h"
#include "midi/SimulatedLumo.h"
#include "store/SoundStore.h"
#include "store/multi/MultiStore.h"

#include <memory>

namespace lumo::cli
{
/** --device takes 0 to 31. */
constexpr int numDeviceNumbers = 32;

/** A command's connection to the synthesizer, made as the window makes its own: the system's
    ports and the simulator's virtual pair behind one MIDI manager, the ports chosen by the
    options (--in, --out, --port, --simulator, or the "Lumo" ports), and the device number
    (--device). It is the stores' device context: part 1, and the synthesizer's parameter
    changes are not followed (nothing here edits the patch being played).

    Like the window's main component it holds the sound store and the multi store, registered
    with the MIDI manager (which hands no frame on while no sound store is registered). */
class Link final : public DeviceContext
{
public:
    /** The link, or why there is none: a wrong option (wrongUsage), or a port that does not
        exist or cannot be opened (notReached). */
    struct Opening
    {
        std::unique_ptr<Link> link;
        ExitStatus status = ExitStatus::done;
        juce::String problem;
    };

    /** Opens the output, and the input too when the command waits for answers. */
    static Opening open (const Arguments& arguments, bool needsInput);

    ~Link() override;

    MidiManager& getManager() noexcept { return *manager; }
    CommandLineNotifier& getNotifier() noexcept { return notifier; }
    SoundStore& getSounds() noexcept { return *sounds; }
    MultiStore& getMultis() noexcept { return *multis; }
    const juce::String& getInputName() const noexcept { return inputName; }
    const juce::String& getOutputName() const noexcept { return outputName; }

    std::uint8_t getDeviceNumber() const override { return deviceNumber; }
    std::uint8_t getPartNumber() const override { return 0; }
    bool isParameterSyncOn() const override { return false; }

private:
    Link() = default;
    juce::String choosePorts (const Arguments& arguments, bool needsInput);

    std::uint8_t deviceNumber = 17;
    std::unique_ptr<SimulatedLumo> simulator;
    juce::File simulatorState;
    // After the simulator: the manager's ports deliver its replies, so they go first.
    std::unique_ptr<MidiManager> manager;
    CommandLineNotifier notifier;
    std::unique_ptr<MultiStore> multis;
    std::unique_ptr<SoundStore> sounds;
    juce::String inputName, outputName;
};

/** What to say when the synthesizer did not answer over the link: where to look. */
juce::String noAnswerAdvice (const Link& link);

/** The simulator the program offers, as the window makes it; `--simulator-din` slows it to a
    5-pin DIN cable's speed. */
std::unique_ptr<SimulatedLumo> makeCommandLineSimulator (const Arguments& arguments);
} // namespace lumo::cli
