// Writes a small seed corpus for every fuzz target, made with the program's own frame and file
// builders: usage  lumo_fuzz_seeds <folder>  (one subfolder per target).

#include "FuzzSupport.h"
#include "midi/SimulatedLumo.h"
#include "midi/SysexFrame.h"
#include "store/PatchFile.h"
#include "store/multi/MultiBankFile.h"

#include <iostream>

using namespace lumo;

namespace
{
// Writes seed files under root, one subfolder per fuzz target name; both methods replace any file
// of the same name, so running the tool again refreshes the corpus rather than adding to it.
struct CorpusWriter
{
    juce::File root;

    void write (const char* target, const juce::String& name, const Bytes& content) const
    {
        auto folder = root.getChildFile (target);
        // Called for every seed; a folder that already exists stays as it is.
        folder.createDirectory();
        folder.getChildFile (name).replaceWithData (content.data(), content.size());
    }

    void writeText (const char* target, const juce::String& name, const juce::String& text) const
    {
        auto folder = root.getChildFile (target);
        folder.createDirectory();
        // The two false arguments write the text as 8-bit characters without a Unicode header, and
        // the null line feed leaves line endings untouched, so the file holds the text and nothing
        // more.
        folder.getChildFile (name).replaceWithText (text, false, false, nullptr);
    }
};

// Concatenates the parts in list order, so join ({ a, b }) puts every byte of a before every byte
// of b; an empty list gives an empty sequence.
Bytes join (std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (auto& p : parts)
        all.insert (all.end(), p.begin(), p.end());
    return all;
}

// The simulator's starting patch for a bank and program, turned into the record type that the file
// builders take.
PatchRecord simulatorPatch (int bank, int program)
{
    auto bytes = SimulatedLumo::initialPatch (bank, program);
    return PatchRecord::fromParameters (bytes.data());
}

void patchFiles (const CorpusWriter& out)
{
    // A full bank of 128 records, each the simulator's starting patch for bank 3 at the same
    // program number as its slot.
    std::array<PatchRecord, 128> bank;
    for (int s = 0; s < 128; ++s)
        bank[(size_t) s] = simulatorPatch (3, s);

    auto single = patchfile::singlePatchFile (17, bank[5]);
    auto whole = patchfile::bankFile (17, bank.data());
    auto multi = sysex::multiDump (17, 0, 0, SimulatedLumo::initialMulti (0).data());

    out.write ("PatchFileFuzzer", "single.syx", single);
    out.write ("PatchFileFuzzer", "bank.syx", whole);
    // The same two frames in both orders, so a multi frame is met both ahead of the patch record
    // and after it.
    out.write ("PatchFileFuzzer", "multi-first.syx", join ({ multi, single }));
    out.write ("PatchFileFuzzer", "patch-then-multi.syx", join ({ single, multi }));
    // Two line-end bytes before the record and 19 spaces after it, so the reader meets bytes
    // outside any frame on both sides.
    out.write ("PatchFileFuzzer", "gap-before-record.syx", join ({ Bytes { 0x0D, 0x0A }, single, Bytes (19, 0x20) }));
    auto damaged = single;
    // XOR with 1 flips only the lowest bit of byte 232, so a 7-bit byte stays 7-bit; the
    // single-patch file must be longer than 232 bytes.
    damaged[232] ^= 1;
    out.write ("PatchFileFuzzer", "bad-checksum.syx", damaged);

    out.write ("PatchFramesFuzzer", "bank.syx", whole);
    // A stray zero and an end byte with no start byte, placed between the two frames.
    out.write ("PatchFramesFuzzer", "multi-and-patch.syx", join ({ multi, Bytes { 0x00, 0xF7 }, single }));
    out.write ("PatchFramesFuzzer", "bad-checksum.syx", damaged);
    // The bank file cut to its first 1000 bytes; it must hold at least that many.
    out.write ("PatchFramesFuzzer", "cut-short.syx", Bytes (whole.begin(), whole.begin() + 1000));
}

void multiFiles (const CorpusWriter& out)
{
    multibankfile::Bank bank;
    for (int m = 0; m < 128; ++m)
    {
        auto bytes = SimulatedLumo::initialMulti (m);
        // Each multi slot gets the simulator's starting multi for its number; the copy needs the
        // slot's byte array to be at least as long as what initialMulti returns.
        std::copy (bytes.begin(), bytes.end(), bank[(size_t) m].bytes.begin());
    }
    auto file = multibankfile::serialise (bank, 17);
    out.write ("MultiFileFuzzer", "bank.syx", file);
    // The first 3 * 138 = 414 bytes of the serialised bank.
    out.write ("MultiFileFuzzer", "three.syx", Bytes (file.begin(), file.begin() + 3 * 138));
    // Three junk bytes ahead of the first 138 bytes of the bank file.
    out.write ("MultiFileFuzzer", "junk-then-one.syx", join ({ Bytes { 1, 2, 3 }, Bytes (file.begin(), file.begin() + 138) }));
}

void incomingMidi (const CorpusWriter& out)
{
    auto patch = SimulatedLumo::initialPatch (2, 9);
    auto multi = SimulatedLumo::initialMulti (4);
    Bytes sysinfo = sysex::header (17, sysex::command::systemInfo, 0, 0);
    // A fixed 22-byte body follows the header, and the next line closes the frame with the end
    // byte 0xF7.
    sysinfo.insert (sysinfo.end(), { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 3, 0, 2, 5, 2, 0, 0, 0x34, 0x2B });
    sysinfo.push_back (0xF7);
    Bytes serial = sysex::header (17, sysex::command::serialNumber, 0, 0);
    serial.insert (serial.end(), { 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1 });
    serial.push_back (0xF7);

    out.write ("IncomingMidiFuzzer", "patch-replies.syx",
               join ({ sysex::patchReply (17, 2, 9, patch.data()), sysex::patchReply (17, 0x7F, 0x7F, patch.data()) }));
    out.write ("IncomingMidiFuzzer", "multi-and-name.syx",
               join ({ sysex::multiReply (17, 4, multi.data()), sysex::multiNameReply (17, 4, 4, patch.data() + 202) }));
    out.write ("IncomingMidiFuzzer", "system.syx", join ({ sysinfo, serial, sysex::firmwareAck (17, 0) }));
    out.write ("IncomingMidiFuzzer", "parameter-changes.syx",
               join ({ sysex::parameterChange (17, 0, 200, 3), sysex::parameterChange (17, 0, 5, 1), Bytes { 0x90, 60, 100 } }));
}

void firmwareFiles (const CorpusWriter& out)
{
    // The start, block and end frames are fixed byte sequences; each seed file below joins them in
    // a different order.
    Bytes start { 0xF0, 0x7D, 0x22, 0x11, 0x15, 0x00, 0, 0, 0, 0, 0, 0, 0x01, 0x07, 0x00, 0xF7 };
    // A block is a header with command 0x30, then 64 bytes of 0x2A, then the end byte.
    Bytes block = sysex::header (17, 0x30, 0, 0);
    block.insert (block.end(), 64, 0x2A);
    block.push_back (0xF7);
    Bytes end { 0xF0, 0x7D, 0x22, 0x11, 0x16, 0x00, 0x00, 0x00, 0xF7 };

    out.write ("FirmwareFileFuzzer", "update.syx", join ({ start, block, block, end }));
    out.write ("FirmwareFileFuzzer", "start-end.syx", join ({ start, end }));
    // A single 0x0A byte sits between the start frame and the first block.
    out.write ("FirmwareFileFuzzer", "stray-byte.syx", join ({ start, Bytes { 0x0A }, block, end }));
    // The end frame comes before the block and again after it.
    out.write ("FirmwareFileFuzzer", "end-in-middle.syx", join ({ start, end, block, end }));
}

void simulatorInput (const CorpusWriter& out)
{
    auto patch = SimulatedLumo::initialPatch (4, 1);
    auto multi = SimulatedLumo::initialMulti (6);
    out.write ("SimulatedLumoFuzzer", "requests.syx",
               join ({ sysex::patchRequest (17, 3, 9), sysex::patchRequest (17, 0x7F, 0x7F), sysex::multiRequest (17, 30),
                       sysex::multiNameRequest (17, 4, 30), sysex::systemInfoRequest (17), sysex::serialNumberRequest (17) }));
    out.write ("SimulatedLumoFuzzer", "dumps.syx",
               join ({ sysex::patchDump (17, 2, 5, patch.data()), sysex::patchDump (17, 0x7F, 0, patch.data()),
                       sysex::multiDump (17, 0, 8, multi.data()), sysex::multiDump (17, 0x7F, 0, multi.data()) }));
    out.write ("SimulatedLumoFuzzer", "parameters.syx",
               join ({ sysex::parameterChange (17, 0, 200, 3), sysex::multiParameterChange (17, 7, 15, 0x44),
                       sysex::globalParameterChange (17, true), Bytes { 0x90, 60, 100 } }));
    out.write ("SimulatedLumoFuzzer", "short-frames.syx",
               join ({ Bytes { 0xF0, 0x7D, 0x22, 0x11, 0x34, 0x00, 0xF7 }, Bytes { 0xF0, 0x7D, 0x22, 0x11, 0x20, 0xF7 } }));

    // An update as files carry it: the blocks hold arbitrary 7-bit bytes after their command.
    juce::Random random (17);
    Bytes update { 0xF0, 0x7D, 0x22, 0x11, 0x15, 0x00, 0x31, 0x0C, 0x55, 0x02, 0x6E, 0x19, 0x01, 0x07, 0x4A, 0xF7 };
    for (int block = 0; block < 3; ++block)
    {
        update.insert (update.end(), { 0xF0, 0x7D, 0x22, 0x11, 0x17 });
        for (int i = 0; i < 48; ++i)
            update.push_back ((Byte) random.nextInt (128));
        update.push_back (0xF7);
    }
    // Taken before the end frame is appended: this file holds the start frame and three blocks,
    // then a system-info request in place of an end.
    auto withRequest = join ({ update, sysex::systemInfoRequest (17) });
    update.insert (update.end(), { 0xF0, 0x7D, 0x22, 0x11, 0x16, 0x00, 0x00, 0x00, 0xF7 });
    out.write ("SimulatedLumoFuzzer", "update.syx", update);
    out.write ("SimulatedLumoFuzzer", "update-interrupted.syx", withRequest);
}

void sliderTexts (const CorpusWriter& out)
{
    // Includes an empty text and one with leading spaces and repeated plus signs.
    const char* texts[] = { "1.7Hz", "c#4", "C-1", "Off", "16", "15.40", "20.00s", "0.005s", "d", "", "  +++12.5", "-3", "G9" };
    int n = 0;
    for (auto* t : texts)
        out.writeText ("SliderTextFuzzer", "text" + juce::String (n++), t);
}
} // namespace

int main (int argc, char** argv)
{
    // Any argument count other than one folder prints the usage and exits with 2.
    if (argc != 2)
    {
        std::cerr << "usage: lumo_fuzz_seeds <folder>\n";
        return 2;
    }
    fuzz::initialiseJuce();
    // A relative folder is resolved from the working directory; getChildFile returns an absolute
    // path unchanged.
    CorpusWriter out { juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]) };
    // Creates the root before the writers add their subfolders.
    out.root.createDirectory();
    patchFiles (out);
    multiFiles (out);
    incomingMidi (out);
    firmwareFiles (out);
    simulatorInput (out);
    sliderTexts (out);
    return 0;
}
