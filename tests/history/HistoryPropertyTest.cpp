// A property run: thousands of random user changes of every kind the history records, made
// through the entry points the pages use, against the simulated synthesizer behind the virtual
// ports. Taking every step back leaves the program and the synthesizer exactly as they started;
// making them all again gives the end state once more. The seed is fixed (LUMO_HISTORY_SEED
// sets another) and every failure names it.

#include "HistoryTestSupport.h"

#include "catalogue/ParameterCatalogue.h"
#include "store/PatchFile.h"
#include "store/multi/MultiBankFile.h"
#include "transfer/LibrarianFetch.h"
#include "transfer/TransferTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <sstream>

using namespace lumo;
using namespace lumo::test;

namespace
{
// Number of User::act calls before the closing change; the mid-run checks fire every 250th action,
// twelve times in all.
constexpr int numActions = 3000;

/** What the run compares: everything the history may change, in the program and in the
    synthesizer. Multi names are checked apart (see namesMatchTheirMultis). */
struct State
{
    // Compared as parameter bytes only, through parametersOf.
    Bytes editBuffer, original;
    bool modified = false;
    // Both editor banks in one list: firstDifference labels entries 0–127 as bank A and the rest
    // as bank B.
    std::vector<Bytes> banks;
    Bytes editMulti;
    bool multiModified = false;
    // One entry per multi slot, MultiStore::numMultis in all, in slot order.
    std::vector<Bytes> multiBank;
    // Read from the simulator, so an undo that changes the screen but never reaches the
    // synthesizer shows up as a difference.
    Bytes synthEditBuffer, synthEditMulti;
};

/** The two stores on the simulator, with the history and the edits the pages use. */
struct World
{
    // The history is cleared only after the initial patch and multi have been sent and settled, so
    // the setup is never an undoable step and the start state is the one that undoing everything
    // must reach.
    World()
    {
        // The synthesizer starts playing what the program shows.
        sounds.initialiseEditBuffer();
        multis.sendEditMulti();
        settle();
        history.clear();
    }

    void settle() { sim.settle(); }

    // Reads the stores and the simulator as they are at the call; World::settle should run first
    // so frames in flight have arrived.
    State state() const
    {
        State s;
        s.editBuffer = parametersOf (sounds.getEditBuffer());
        s.original = parametersOf (sounds.getOriginalPatch());
        s.modified = sounds.isModified();
        s.banks = banksOf (sounds);
        s.editMulti = toBytes (multis.getEditMulti());
        s.multiModified = multis.isModified();
        for (int n = 0; n < MultiStore::numMultis; ++n)
            s.multiBank.push_back (toBytes (multis.getMulti (n)));
        s.synthEditBuffer = sim.simulator.getEditBuffer();
        s.synthEditMulti = sim.simulator.getEditMulti();
        return s;
    }

    SimulatorRig sim;
    RecordingNotifier notifier;
    // Both stores use the simulator rig's context and manager, so their requests reach the same
    // simulated synthesizer.
    SoundStore sounds { sim.context, sim.manager, notifier };
    MultiStore multis { sim.context, sim.manager, notifier };
    // The history's clock, moved only by User::finish; fetches advance transferClock instead.
    double clockMs = 0.0;
    // The test needs this history to keep every step, since undoing everything must reach the
    // start.
    EditHistory history { unlimited(), [this] { return clockMs; } };
    // Members are built in declaration order, and each of these takes members declared above it.
    PatchCompare compare { sounds, history };
    PatchEdits patchEdits { sounds, history, compare };
    MultiEdits multiEdits { multis, history };
    ManualClock transferClock;
};

/** Where two states first differ, or nothing. */
std::string firstDifference (const State& a, const State& b)
{
    // Gives the first index where the two arrays differ, a size message when one is a prefix of
    // the other, or an empty string when they are equal.
    auto bytes = [] (const char* what, const Bytes& x, const Bytes& y) -> std::string {
        for (size_t i = 0; i < std::min (x.size(), y.size()); ++i)
            if (x[i] != y[i])
                return std::string (what) + " byte " + std::to_string (i) + ": " + std::to_string (x[i]) + " vs " + std::to_string (y[i]);
        return x.size() != y.size() ? std::string (what) + " sizes differ" : std::string();
    };
    // Entries are checked in this fixed order, so only the first difference found is reported.
    std::vector<std::string> found {
        bytes ("edit buffer", a.editBuffer, b.editBuffer),
        bytes ("original", a.original, b.original),
        a.modified != b.modified ? "edit buffer's unsaved state" : "",
        bytes ("edit multi", a.editMulti, b.editMulti),
        a.multiModified != b.multiModified ? "edit multi's unsaved state" : "",
        bytes ("the synthesizer's edit buffer", a.synthEditBuffer, b.synthEditBuffer),
        bytes ("the synthesizer's edit multi", a.synthEditMulti, b.synthEditMulti),
    };
    // Index 130 is 128 or more, so it gets "B", and 130 % 128 = 2, giving "editor bank slot B2".
    // b's banks are indexed by a's count, and both states come from World::state.
    for (size_t i = 0; i < a.banks.size(); ++i)
        found.push_back (bytes ((std::string ("editor bank slot ") + (i < 128 ? "A" : "B") + std::to_string (i % 128)).c_str(), a.banks[i], b.banks[i]));
    for (size_t i = 0; i < a.multiBank.size(); ++i)
        found.push_back (bytes (("multi " + std::to_string (i)).c_str(), a.multiBank[i], b.multiBank[i]));
    for (const auto& f : found)
        if (! f.empty())
            return f;
    return {};
}

/** The synthesizer plays what the program shows. */
std::string synthDiffersFromProgram (const World& w)
{
    // Checks only what the synthesizer is playing, not banks or unsaved state.
    const auto s = w.state();
    if (s.synthEditBuffer != s.editBuffer)
        return "the synthesizer's edit buffer is not the one shown";
    if (s.synthEditMulti != s.editMulti)
        return "the synthesizer's edit multi is not the one shown";
    return {};
}

/** Every multi's name is still unknown or is the name the synthesizer gives the patch its
    first part plays: names travel with their multis. */
std::string namesMatchTheirMultis (const World& w)
{
    for (int n = 0; n < MultiStore::numMultis; ++n)
    {
        const auto& multi = w.multis.getMulti (n);
        const auto& name = w.multis.getStoredName (n);
        // A multi whose name is still unknown is skipped; any other stored name must follow its
        // multi through moves, copies and undos.
        if (name == MultiName (MultiStore::unknownName))
            continue;
        MultiName expected;
        // When nameKey1 is not a simulator bank, the expected name stays default-constructed, and
        // the stored name must equal that.
        if (multi.nameKey1() < SimulatedLumo::numBanks)
        {
            const auto patch = w.sim.simulator.getPatch (multi.nameKey1(), multi.nameKey2());
            // The expected name is MultiName::maxLength bytes from the patch's name offset, read
            // from the simulator rather than from the program's banks.
            expected.setBytes (patch.data() + PatchRecord::nameOffset, (size_t) MultiName::maxLength);
        }
        if (name != expected)
            return "multi " + std::to_string (n) + " is named \"" + name.text().toStdString() + "\"";
    }
    return {};
}

/** Files of random patches and multis, as a user's folder holds them. */
struct Files
{
    // Makes a fresh directory at the temporary path, then writes three 128-patch bank files, five
    // single-patch files and two multi-bank files. Every byte comes from the given generator, so
    // the same seed gives the same files.
    explicit Files (std::mt19937& random)
    {
        folder.deleteFile();
        folder.createDirectory();
        std::uniform_int_distribution<int> byte (0, 127);
        // Each patch byte is random in 0–127, and then the patch gets a numbered name. Bank file
        // f, slot s is numbered f*128+s, and single patches start at 1000, so no two generated
        // names repeat.
        auto randomPatch = [&] (int n) {
            PatchRecord p;
            for (int i = 0; i < PatchRecord::numParameters; ++i)
                p.bytes[(size_t) i] = (Byte) byte (random);
            p.setName ("Rnd #" + juce::String (n) + " (v2) [x]");
            return p;
        };
        for (int f = 0; f < 3; ++f)
        {
            std::array<PatchRecord, 128> bank;
            for (int s = 0; s < 128; ++s)
                bank[(size_t) s] = randomPatch (f * 128 + s);
            write ("Bank " + juce::String (f) + " - Pads & Leads.syx", patchfile::bankFile (17, bank.data()), patchBanks);
        }
        for (int f = 0; f < 5; ++f)
            write ("single patch " + juce::String (f) + ".syx", patchfile::singlePatchFile (17, randomPatch (1000 + f)), singlePatches);
        for (int f = 0; f < 2; ++f)
        {
            multibankfile::Bank bank;
            // Multi bytes are fully random; no name is set on them.
            for (auto& multi : bank)
                for (int i = 0; i < MultiRecord::size; ++i)
                    multi.bytes[(size_t) i] = (Byte) byte (random);
            write ("Multis " + juce::String (f) + ".syx", multibankfile::serialise (bank, 17), multiBanks);
        }
    }

    // Removes the folder together with every file written into it.
    ~Files() { folder.deleteRecursively(); }

    // Files are listed by kind, so User can pick one of a given kind at random.
    void write (const juce::String& name, const Bytes& content, juce::Array<juce::File>& into)
    {
        auto file = folder.getChildFile (name);
        file.replaceWithData (content.data(), content.size());
        into.add (file);
    }

    juce::File folder { juce::File::createTempFile ("lumo-history") };
    juce::Array<juce::File> patchBanks, singlePatches, multiBanks;
};

/** The parameters a page has a control for, with their legal values. */
std::vector<const ParameterInfo*> editableParameters()
{
    // Keeps parameters that have a display rule and are not reserved; turnParameter draws from
    // these within each one's minimum and maximum.
    std::vector<const ParameterInfo*> result;
    for (const auto& info : ParameterCatalogue())
        if (info.rule != DisplayRule::none && ! info.isReserved())
            result.push_back (&info);
    return result;
}

/** The random user. Each action is one thing a page does through the edits. */
class User
{
public:
    User (World& w, Files& f, unsigned seed) : world (w), files (f), random (seed) {}

    void act()
    {
        struct Action
        {
            int weight;
            std::function<void()> run;
        };
        // The weights sum to 101. A knob turn has 30 of them, undo 6 and redo 3, so about one
        // action in eleven steps back or forward.
        const std::vector<Action> actions = {
            { 30, [this] { turnParameter(); } },
            { 3, [this] { chooseVoiceMode(); } },
            { 3, [this] { chooseKeyMode(); } },
            { 2, [this] { typeName(); } },
            { 2, [this] { world.patchEdits.cleanAllRoutes(); } },
            { 2, [this] { world.patchEdits.initialisePatch(); } },
            { 4, [this] { world.patchEdits.selectPatchForEditing (pick (0, 1), pick (0, 127)); } },
            { 2, [this] { world.patchEdits.commitEditBuffer (pick (0, 1), pick (0, 127)); } },
            { 4, [this] { world.compare.setComparing (! world.compare.isComparing()); } },
            { 1, [this] { world.patchEdits.initialiseBank (pick (0, 1)); } },
            { 3, [this] { world.patchEdits.deleteSlot (pick (0, 1), pick (0, 127), pick (0, 1) == 1); } },
            { 5, [this] { world.patchEdits.movePatch (pick (0, 1), pick (0, 127), pick (0, 1), pick (0, 127), pick (0, 2) == 0); } },
            { 1, [this] { world.patchEdits.loadPatchFile (pick (0, 1), pick (0, 127), files.patchBanks[pick (0, files.patchBanks.size() - 1)]); } },
            { 2, [this] { world.patchEdits.loadPatchFile (pick (0, 1), pick (0, 127), files.singlePatches[pick (0, files.singlePatches.size() - 1)]); } },
            { 1, [this] { getPatchBank(); } },
            { 15, [this] { turnPartValue(); } },
            { 3, [this] { world.multiEdits.selectMultiForEditing (pick (0, 127)); } },
            { 2, [this] { world.multiEdits.commitEditMulti (pick (0, 127)); } },
            { 2, [this] { world.multiEdits.deleteMulti (pick (0, 127), pick (0, 1) == 1); } },
            { 3, [this] { dropMulti(); } },
            { 1, [this] { world.multiEdits.loadMultiFile (files.multiBanks[pick (0, files.multiBanks.size() - 1)]); } },
            { 1, [this] { getMultiBank(); } },
            { 6, [this] { repeat (pick (1, 3), [this] { world.history.undo(); }); } },
            { 3, [this] { repeat (pick (1, 2), [this] { world.history.redo(); }); } },
        };
        // Weighted pick: chosen is uniform in 0–100, and each weight is subtracted until the
        // result goes negative. With chosen 31, the knob turn leaves 1 and Voice Mode takes it to
        // -2, so Voice Mode runs.
        int total = 0;
        for (const auto& a : actions)
            total += a.weight;
        int chosen = pick (0, total - 1);
        for (const auto& a : actions)
            if ((chosen -= a.weight) < 0)
                return finish (a.run);
    }

    /** Ends with a change, so that nothing is left to redo and the end state is the last one. */
    void lastChange() { finish ([this] { turnParameter(); }); }

private:
    // Both ends are inclusive.
    int pick (int low, int high) { return std::uniform_int_distribution<int> (low, high) (random); }

    static void repeat (int times, const std::function<void()>& what)
    {
        for (int i = 0; i < times; ++i)
            what();
    }

    // Every action passes through here. The history clock moves before the action, and the
    // simulator has answered everything after it, so the next action and any check see a settled
    // world.
    void finish (const std::function<void()>& action)
    {
        // Wheel clicks in quick succession join, a pause ends the run.
        world.clockMs += pick (0, 1500);
        action();
        world.settle();
    }

    /** A knob: a click, a typed value, or a drag through several values. */
    void turnParameter()
    {
        // Built once, on first use, and shared by every later call.
        static const auto parameters = editableParameters();
        const auto& info = *parameters[(size_t) pick (0, (int) parameters.size() - 1)];
        // The step is keyed by the parameter's index and joins runs, so the one to four values set
        // here are a single gesture, like a drag.
        const EditHistory::ScopedStep gesture (world.history, { info.index, {}, true });
        repeat (pick (1, 4), [&] { world.patchEdits.setParameter (info.index, pick (info.minimum, info.maximum)); });
    }

    void chooseVoiceMode()
    {
        // Five combinations of three parameters, set together in one step named "Voice Mode" so
        // that one undo takes back all three.
        static const int modes[][3] = { { 0, 0, 0 }, { 0, 1, 0 }, { 0, 1, 1 }, { 1, 0, 0 }, { 1, 1, 0 } };
        const auto& mode = modes[pick (0, 4)];
        const EditHistory::ScopedStep step (world.history, { EditHistory::noKey, "Voice Mode" });
        world.patchEdits.setParameter (4, mode[0]);
        world.patchEdits.setParameter (5, mode[1]);
        world.patchEdits.setParameter (51, mode[2]);
    }

    void chooseKeyMode()
    {
        const int mode = pick (0, 1);
        // The step is keyed to parameter 19. Setting 11 to 0 first is a side effect inside the
        // same step, so one undo restores both.
        const EditHistory::ScopedStep step (world.history, { 19 });
        if (mode != 0)
            world.patchEdits.setParameter (11, 0);
        world.patchEdits.setParameter (19, mode);
    }

    void typeName()
    {
        const EditHistory::ScopedStep step (world.history, { EditHistory::noKey, "Patch Name" });
        // Every name character becomes printable ASCII (32–126) inside one named step, so one undo
        // brings the whole name back.
        for (int i = 0; i < PatchRecord::nameLength; ++i)
            world.patchEdits.setParameter (PatchRecord::nameOffset + i, pick (32, 126));
    }

    void turnPartValue()
    {
        // Any of 16 bytes in any of 8 parts; keyFor turns the part and byte into the step's key,
        // and the step joins runs.
        const int part = pick (0, 7), byte = pick (0, 15);
        const EditHistory::ScopedStep gesture (world.history, { MultiEdits::keyFor (part, byte), {}, true });
        repeat (pick (1, 3), [&] { world.multiEdits.setPartValue (part, byte, pick (0, 127)); });
    }

    /** A drop in the multi list: the move or copy, and the dropped multi chosen for editing. */
    void dropMulti()
    {
        // A copy one time in three, otherwise a move; from and to may be equal.
        const int from = pick (0, 127), to = pick (0, 127);
        const bool copy = pick (0, 2) == 0;
        // The move or copy and the selection after it form one step, so a single undo takes back
        // both.
        const EditHistory::ScopedStep step (world.history, {});
        if (copy)
            world.multiEdits.copyMulti (from, to);
        else
            world.multiEdits.moveMulti (from, to);
        // Selects only while the edit multi has no unsaved changes. After a move to a higher slot
        // the index drops by one: a move from 3 to 10 selects 9. A copy, or a move to a lower
        // slot, selects to.
        if (! world.multis.isModified())
            world.multiEdits.selectMultiForEditing (! copy && from < to ? to - 1 : to);
    }

    /** Runs a fetch the way the bank transfers do: the step starts before the requests and ends
        when the session does. */
    template <typename Step>
    void fetch (std::unique_ptr<LibrarianFetch> fetching, std::unique_ptr<Step> step)
    {
        // Drives the session by hand. Each turn lets the simulator answer; if the fetch is still
        // unfinished, the transfer clock is pushed past any wait and checkTime gets to act on it.
        bool finished = false;
        fetching->getSession().onFinished = [&finished] (const TransferSession::Result&) { finished = true; };
        fetching->getSession().start();
        for (int turn = 0; turn < 20 && ! finished; ++turn)
        {
            world.settle();
            if (! finished)
            {
                world.transferClock.advancePastAnyWait();
                fetching->getSession().checkTime();
            }
        }
        // Twenty turns bound the loop; a fetch still running after them fails the test here.
        ASSERT_TRUE (finished);
        // The fetch goes before the step, so the step closes after the session's changes, and
        // before the finished flag the callback captured goes out of scope.
        fetching.reset();
        step.reset();
    }

    void getPatchBank()
    {
        // Any simulator bank can be fetched into either editor bank.
        const int editorBank = pick (0, 1), synthBank = pick (0, SimulatedLumo::numBanks - 1);
        // The step is opened before the fetch is built, so whatever the fetch writes into the
        // store belongs to it.
        auto step = world.patchEdits.beginBankFetch (editorBank, synthBank);
        fetch (LibrarianFetch::patchBank (world.sim.manager, world.sim.context, world.sounds, editorBank, synthBank, world.transferClock),
               std::move (step));
    }

    void getMultiBank()
    {
        auto step = world.multiEdits.beginBankFetch();
        fetch (LibrarianFetch::multiBank (world.sim.manager, world.sim.context, world.multis, world.transferClock), std::move (step));
    }

    World& world;
    Files& files;
    std::mt19937 random;
};

// A non-empty LUMO_HISTORY_SEED is parsed as a number; otherwise the fixed default keeps runs
// repeatable.
unsigned runSeed()
{
    const auto chosen = juce::SystemStats::getEnvironmentVariable ("LUMO_HISTORY_SEED", {});
    return chosen.isNotEmpty() ? (unsigned) chosen.getLargeIntValue() : 20240611u;
}
} // namespace

TEST (HistoryProperty, UndoingEverythingRestoresTheStartAndRedoingEverythingTheEnd)
{
    const auto seed = runSeed();
    SCOPED_TRACE ("seed " + std::to_string (seed) + " (set LUMO_HISTORY_SEED to run another)");

    World world;
    // The files draw from a generator of their own on the same seed, so the user's choices do not
    // depend on how many numbers making the files used.
    std::mt19937 fileRandom (seed);
    Files files (fileRandom);
    User user (world, files, seed);

    // Taken after the World constructor cleared the history; this is the state that undoing
    // everything must give back.
    const auto start = world.state();
    ASSERT_EQ (synthDiffersFromProgram (world), "");

    for (int action = 0; action < numActions; ++action)
    {
        user.act();
        // Checked at actions 0, 250 and so on up to 2750: the synthesizer and the multi names must
        // track the program during the run, not only after undoing it all.
        if (action % 250 == 0)
        {
            ASSERT_EQ (synthDiffersFromProgram (world), "") << "after action " << action;
            ASSERT_EQ (namesMatchTheirMultis (world), "") << "after action " << action;
        }
    }
    // A final change leaves nothing to redo; comparing is then turned off before the end state is
    // read.
    user.lastChange();
    world.compare.setComparing (false);
    world.settle();
    const auto end = world.state();
    // The redo check below rests on this: redoing everything can only reach end if end is the
    // newest state.
    ASSERT_FALSE (world.history.canRedo());

    // undo returns false once nothing is left, which ends the loop.
    while (world.history.undo())
        ;
    // Lets the simulator receive every frame the undos sent before the states are compared.
    world.settle();
    EXPECT_EQ (firstDifference (world.state(), start), "") << "after undoing everything";
    EXPECT_EQ (synthDiffersFromProgram (world), "");
    EXPECT_EQ (namesMatchTheirMultis (world), "");

    while (world.history.redo())
        ;
    world.settle();
    EXPECT_EQ (firstDifference (world.state(), end), "") << "after redoing everything";
    EXPECT_EQ (synthDiffersFromProgram (world), "");
    EXPECT_EQ (namesMatchTheirMultis (world), "");
    // Counts malformed frames over the whole run, covering setup, actions, undos and redos, and
    // prints the simulator's log when any are found.
    EXPECT_EQ (world.sim.simulator.getMalformedCount(), 0) << world.sim.simulator.getMalformedLog().joinIntoString ("\n");
}
