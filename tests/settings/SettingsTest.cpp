// The settings file: everything remembered comes back after a restart, and a file the program
// cannot use costs the user nothing that can be kept.

#include "settings/Settings.h"
#include "support/UnprivilegedChild.h"
#include "support/TemporaryFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace lumo;
using namespace lumo::test;

namespace
{
/** A configuration folder of its own, with an odd name, removed afterwards. */
struct ConfigFolder
{
    // The folder name mixes accented letters, spaces and a '#', so every path the settings code
    // builds must survive characters that need encoding. The name is made unique so that parallel
    // or repeated runs never share a folder.
    ConfigFolder()
        : folder (lumo::test::uniqueTemporaryFolder (juce::String::fromUTF8 ("lumo config \xc3\xa9t\xc3\xa9 #")))
    {
        // Opening the folder to 0777 right after creating it gives each test the same starting
        // permissions whatever the umask is.
        folder.createDirectory();
        ::chmod (folder.getFullPathName().toRawUTF8(), 0777);
    }
    // Several tests make the folder read-only (0555). The permissions are opened again before
    // deleting, because without write permission on the folder deleteRecursively could not remove
    // the entries inside it.
    ~ConfigFolder()
    {
        ::chmod (folder.getFullPathName().toRawUTF8(), 0777);
        folder.deleteRecursively();
    }

    // This is the path Settings itself uses for its file inside this folder, so tests can plant or
    // inspect that file directly.
    juce::File settingsFile() const { return folder.getChildFile (Settings::fileName); }
    juce::File child (const juce::String& name) const { return folder.getChildFile (name); }
    // Lists only the direct entries of the folder, files and folders alike, not recursively. The
    // list is sorted case-sensitively, so comparing it with an expected list does not depend on
    // the order the directory is listed in.
    juce::StringArray names() const
    {
        juce::StringArray found;
        for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            found.add (f.getFileName());
        found.sort (false);
        return found;
    }

    juce::File folder;
};

// The same seed always gives the same bytes, so a failing case sees the same content again.
// nextInt(256) yields 0..255, which covers every byte value.
juce::MemoryBlock randomBytes (int size, int seed)
{
    juce::Random random (seed);
    juce::MemoryBlock block ((size_t) size);
    for (int i = 0; i < size; ++i)
        block[i] = (char) random.nextInt (256);
    return block;
}

/** A settings file as a person or an earlier run might have left it. */
juce::String propertiesXml (const juce::StringPairArray& values)
{
    // Builds the file by hand, one VALUE element per key. XmlElement escapes &, <, > and quotes in
    // the attributes, so odd keys and values still give well-formed XML.
    // singleLine().withoutHeader() keeps each element on one line and stops the declaration from
    // being repeated per element.
    juce::String xml ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n");
    for (const auto& key : values.getAllKeys())
    {
        juce::XmlElement value ("VALUE");
        value.setAttribute ("name", key);
        value.setAttribute ("val", values[key]);
        xml << "  " << value.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()) << "\n";
    }
    return xml + "</PROPERTIES>\n";
}

// Carries XML markup characters (<, />, &, quotes), a dash outside ASCII and an umlaut. A round
// trip of this name checks both the escaping and the UTF-8 handling.
const juce::String oddPortName = juce::String::fromUTF8 ("Lumo MIDI 1 <x/> & \"Port\" \xe2\x80\x94 B\xc3\xbchne");
// Contains colons, spaces and digits, which a naive key=value or split-on-colon parse would break
// apart.
const juce::String oddOutputName = juce::String::fromUTF8 ("UM-ONE:UM-ONE MIDI 1 20:0");
} // namespace

// One Settings object stores a value for every setting and is then destroyed. A second object on
// the same folder must read back each value unchanged.
TEST (Settings, EveryRememberedItemComesBackAfterARestart)
{
    ConfigFolder config;
    // The folder name has a comma, parentheses and a non-ASCII letter.
    const auto patchFolder = config.child (juce::String::fromUTF8 ("Patches, m\xc3\xa4rz 2026 (copy)"));
    // Leading and trailing spaces inside a path component must be kept exactly, not trimmed.
    const auto backupFolder = config.child ("backups/ Lumo ");
    ASSERT_TRUE (patchFolder.createDirectory());
    ASSERT_TRUE (backupFolder.createDirectory());
    const PlayedNote note { 48, 127, 2500 };

    {
        // saveNow is never called in this scope. The test relies on the changes reaching the file
        // by the time this object is destroyed at the closing brace.
        Settings settings (config.folder);
        EXPECT_TRUE (settings.getStartNotice().isEmpty());
        // No stored lock list reads as an empty optional, which is different from a stored empty
        // string.
        EXPECT_FALSE (settings.getExploreLocks().has_value()) << "until the user changes a lock, the default locks apply";
        settings.setPortName (Settings::Port::input, oddPortName);
        settings.setPortName (Settings::Port::output, oddOutputName);
        settings.setPortName (Settings::Port::thruInput, "Keystation 49 MK3");
        // 0 is a valid device number that differs from the default of 17, so reading it back
        // proves it was stored and not merely defaulted.
        settings.setDeviceNumber (0);
        settings.setPart (7);
        settings.setParameterSync (true);
        // A negative x, as for a window on a screen left of the main one, must come back unchanged
        // and must not be treated as invalid.
        settings.setWindowBounds ({ -1200, 35, 1296, 1180 });
        settings.setPage ("Multi Editor");
        settings.setSynthesisTab ("EQ, Dist & Delay");
        // 25 is the highest bank this test uses; the damaged-values test shows that 26 is
        // rejected.
        settings.setTargetBank (25);
        settings.setPlayedNote (note);
        settings.setRecordingEveryPatch (false);
        // The lock list is a multi-line string with a trailing newline, so line breaks inside an
        // attribute value must survive the file.
        settings.setExploreLocks ("Patch Name\nFilter 1 Cutoff\n");
        settings.rememberFolder ("patchFileToOpen", patchFolder);
        settings.rememberFolder ("backupFolder", backupFolder);
    }

    Settings again (config.folder);
    // Streaming the notice into the failure message shows what was reported if an unexpected
    // notice appears.
    EXPECT_TRUE (again.getStartNotice().isEmpty()) << again.getStartNotice();
    EXPECT_EQ (again.getPortName (Settings::Port::input), oddPortName);
    EXPECT_EQ (again.getPortName (Settings::Port::output), oddOutputName);
    EXPECT_EQ (again.getPortName (Settings::Port::thruInput), "Keystation 49 MK3");
    EXPECT_EQ (again.getDeviceNumber(), 0);
    EXPECT_EQ (again.getPart(), 7);
    EXPECT_TRUE (again.isParameterSyncOn());
    EXPECT_EQ (again.getWindowBounds(), std::optional<juce::Rectangle<int>> ({ -1200, 35, 1296, 1180 }));
    EXPECT_EQ (again.getPage(), "Multi Editor");
    EXPECT_EQ (again.getSynthesisTab(), "EQ, Dist & Delay");
    EXPECT_EQ (again.getTargetBank(), 25);
    EXPECT_EQ (again.getPlayedNote(), note);
    EXPECT_FALSE (again.isRecordingEveryPatch());
    EXPECT_EQ (again.getExploreLocks(), std::optional<juce::String> ("Patch Name\nFilter 1 Cutoff\n"));
    EXPECT_EQ (again.lastFolder ("patchFileToOpen"), patchFolder);
    EXPECT_EQ (again.lastFolder ("backupFolder"), backupFolder);
    // A chooser key that was never remembered yields a default-constructed juce::File.
    EXPECT_EQ (again.lastFolder ("restoreFolder"), juce::File());
}

// Checks the defaults when no settings file exists, including when the configuration folder itself
// does not exist yet.
TEST (Settings, AFirstStartHasTheDefaults)
{
    ConfigFolder config;
    // The configuration folder does not exist yet. Construction must still succeed and report
    // nothing.
    Settings settings (config.folder.getChildFile ("not made yet"));
    EXPECT_TRUE (settings.getStartNotice().isEmpty());
    EXPECT_EQ (settings.getPortName (Settings::Port::input), "");
    EXPECT_EQ (settings.getPortName (Settings::Port::output), "");
    // 17 is the default device number; the damaged-values test expects the same number as the
    // fallback.
    EXPECT_EQ (settings.getDeviceNumber(), 17);
    EXPECT_EQ (settings.getPart(), 0);
    EXPECT_FALSE (settings.isParameterSyncOn());
    EXPECT_FALSE (settings.getWindowBounds().has_value());
    EXPECT_EQ (settings.getTargetBank(), 0);
    EXPECT_EQ (settings.getPlayedNote(), PlayedNote {});
    EXPECT_TRUE (settings.isRecordingEveryPatch());

    // The folder is made when there is something to write.
    settings.setPart (2);
    // saveNow reports whether the write succeeded. Here it must create the missing folder before
    // writing the file.
    EXPECT_TRUE (settings.saveNow());
    EXPECT_TRUE (config.folder.getChildFile ("not made yet").getChildFile (Settings::fileName).existsAsFile());
}

TEST (Settings, ChangesReachTheDiskWithoutAnExplicitSave)
{
    ConfigFolder config;
    // Only the constructor's second argument differs from the other tests here. No save is
    // requested, so the file can only come from a write the object arranges itself.
    Settings settings (config.folder, 20);
    settings.setDeviceNumber (9);

    // The write is the message thread's, a moment later.
    const auto deadline = juce::Time::getMillisecondCounter() + 5000;
    // The message loop is pumped in 10 ms steps for up to 5000 ms. Without pumping, a write posted
    // to the message thread would never run in this test.
    while (! config.settingsFile().existsAsFile() && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    ASSERT_TRUE (config.settingsFile().existsAsFile());
    // A fresh object reading 9 proves the file holds the new value, not just that some file was
    // created.
    EXPECT_EQ (Settings (config.folder).getDeviceNumber(), 9);
}

// A value that fails validation falls back to its own default only. Every other key keeps the good
// value written beside it, and no start notice is raised.
TEST (Settings, ValuesThatMakeNoSenseCountAsTheirDefaultsAndOthersStay)
{
    struct Case
    {
        const char* key;
        const char* value;
    };
    // Cases: device 32 out of range, "1e1" not a plain integer, "" empty; part -1 negative, "3 "
    // with a trailing space; sync "yes" rather than "1"; bank 26 one past 25; bounds with zero
    // width, three numbers, or letters; note 128; velocity 0; a length beyond int range; a
    // non-numeric formatVersion, which changes no other value.
    const Case damaged[] = { { "deviceNumber", "32" }, { "deviceNumber", "1e1" }, { "deviceNumber", "" },  { "part", "-1" },
                             { "part", "3 " },         { "parameterSync", "yes" }, { "targetBank", "26" }, { "windowBounds", "10 20 0 600" },
                             { "windowBounds", "10 20 800" }, { "windowBounds", "a b c d" }, { "playNote", "128" },
                             { "playVelocity", "0" },  { "playLengthMs", "99999999999" }, { "formatVersion", "one" } };

    // Each case gets a fresh folder, so no file from an earlier case can leak into the next one.
    for (const auto& c : damaged)
    {
        ConfigFolder config;
        juce::StringPairArray values;
        values.set ("midiInput", oddPortName);
        values.set ("deviceNumber", "5");
        values.set ("part", "4");
        values.set ("parameterSync", "1");
        values.set ("targetBank", "3");
        values.set ("windowBounds", "100 80 1100 700");
        values.set ("playNote", "72");
        values.set ("playVelocity", "64");
        values.set ("playLengthMs", "300");
        // This replaces the good value for that key. For formatVersion, which is otherwise absent,
        // it adds the key.
        values.set (c.key, c.value);
        // The arguments mean no UTF-16, no byte-order mark and '\n' line endings, so the file is
        // plain UTF-8 as the settings code would write it.
        ASSERT_TRUE (config.settingsFile().replaceWithText (propertiesXml (values), false, false, "\n"));

        Settings settings (config.folder);
        const juce::String key (c.key);
        EXPECT_TRUE (settings.getStartNotice().isEmpty()) << c.key << "=" << c.value;
        EXPECT_EQ (settings.getPortName (Settings::Port::input), oddPortName);
        EXPECT_EQ (settings.getDeviceNumber(), key == "deviceNumber" ? 17 : 5) << c.key << "=" << c.value;
        EXPECT_EQ (settings.getPart(), key == "part" ? 0 : 4) << c.key << "=" << c.value;
        // parameterSync was written as "1", so sync must be on unless that very key was the
        // damaged one.
        EXPECT_EQ (settings.isParameterSyncOn(), key != "parameterSync") << c.key << "=" << c.value;
        EXPECT_EQ (settings.getTargetBank(), key == "targetBank" ? 0 : 3) << c.key << "=" << c.value;
        EXPECT_EQ (settings.getWindowBounds().has_value(), key != "windowBounds") << c.key << "=" << c.value;
        // The fallbacks are 60 for the note, 100 for velocity and 1000 ms for length. The good
        // values are 72, 64 and 300.
        EXPECT_EQ (settings.getPlayedNote().number, key == "playNote" ? 60 : 72) << c.key << "=" << c.value;
        EXPECT_EQ (settings.getPlayedNote().velocity, key == "playVelocity" ? 100 : 64) << c.key << "=" << c.value;
        EXPECT_EQ (settings.getPlayedNote().lengthMs, key == "playLengthMs" ? 1000 : 300) << c.key << "=" << c.value;
    }
}

// Keys this build does not use, and their values, must be written back unchanged when the file is
// rewritten.
TEST (Settings, KeysThisVersionDoesNotKnowAreKept)
{
    ConfigFolder config;
    juce::StringPairArray values;
    values.set ("formatVersion", "1");
    values.set ("deviceNumber", "3");
    values.set ("library.recordAutomatically", "1");
    // A key with spaces and a non-ASCII mark, paired with a value full of XML markup characters.
    values.set (juce::String::fromUTF8 ("some.future \xe2\x9c\x93 key"), "<not xml & \"quoted\">");
    ASSERT_TRUE (config.settingsFile().replaceWithText (propertiesXml (values), false, false, "\n"));

    {
        Settings settings (config.folder);
        // Changing one value makes this object rewrite the file, which is what puts the unknown
        // keys at risk.
        settings.setDeviceNumber (4);
    }

    // The file is read as raw XML rather than through Settings, which may not expose keys it does
    // not know.
    auto kept = juce::parseXML (config.settingsFile());
    ASSERT_NE (kept, nullptr);
    juce::StringPairArray found;
    for (auto* value : kept->getChildWithTagNameIterator ("VALUE"))
        found.set (value->getStringAttribute ("name"), value->getStringAttribute ("val"));
    EXPECT_EQ (found["library.recordAutomatically"], "1");
    EXPECT_EQ (found[juce::String::fromUTF8 ("some.future \xe2\x9c\x93 key")], "<not xml & \"quoted\">");
    EXPECT_EQ (found["deviceNumber"], "4");
}

// In every case the unusable entry is renamed to settings.xml.damaged with its content intact, the
// notice names the reason and the new name, the defaults apply, and a later change writes a
// working new file.
TEST (Settings, AFileThatCannotBeUsedIsMovedAsideWholeAndTheDefaultsApply)
{
    struct Case
    {
        const char* what;
        std::function<void (const juce::File&)> make;
        const char* reason;
    };
    const Case cases[] = {
        { "random bytes", [] (const juce::File& f) { f.replaceWithData (randomBytes (3000, 7).getData(), 3000); }, "it is damaged" },
        { "cut short",
          [] (const juce::File& f) { f.replaceWithText ("<?xml version=\"1.0\"?>\n<PROPERTIES>\n  <VALUE name=\"deviceNumber\" val=\"5\"/>\n  <VALUE na"); },
          "it is damaged" },
        { "another program's XML", [] (const juce::File& f) { f.replaceWithText ("<?xml version=\"1.0\"?>\n<settings><port>Lumo</port></settings>\n"); }, "it is damaged" },
        { "empty", [] (const juce::File& f) { f.replaceWithText (""); }, "it is damaged" },
        { "a folder", [] (const juce::File& f) { f.createDirectory(); f.getChildFile ("inside.txt").replaceWithText ("kept"); }, "it is a folder" },
        { "huge", [] (const juce::File& f) {
              // 20 blocks of 64 KiB make 1,310,720 bytes, which must be rejected by size alone.
              juce::FileOutputStream out (f);
              const auto block = randomBytes (64 * 1024, 3);
              for (int i = 0; i < 20; ++i)
                  out.write (block.getData(), block.getSize());
          }, "larger than any settings file" },
    };

    for (const auto& c : cases)
    {
        ConfigFolder config;
        c.make (config.settingsFile());
        // This must be read before Settings runs, because afterwards the path may hold a new file.
        const bool wasFolder = config.settingsFile().isDirectory();
        // The raw bytes are snapshotted for a byte-for-byte comparison with the moved copy. A
        // folder has no bytes, so its snapshot is an empty block.
        const auto before = wasFolder ? juce::MemoryBlock() : [&] { juce::MemoryBlock b; config.settingsFile().loadFileAsData (b); return b; }();

        {
            Settings settings (config.folder);
            EXPECT_TRUE (settings.getStartNotice().contains (c.reason)) << c.what << ": " << settings.getStartNotice();
            EXPECT_TRUE (settings.getStartNotice().contains ("settings.xml.damaged")) << c.what;
            EXPECT_EQ (settings.getDeviceNumber(), 17) << c.what;
            settings.setPart (6);
        }

        const auto aside = config.child ("settings.xml.damaged");
        // On failure, the folder's entries are listed to show what name the file was moved to, if
        // any.
        ASSERT_TRUE (aside.exists()) << c.what << ": " << config.names().joinIntoString (", ");
        if (wasFolder)
            EXPECT_EQ (aside.getChildFile ("inside.txt").loadFileAsString(), "kept") << c.what;
        else
        {
            juce::MemoryBlock after;
            aside.loadFileAsData (after);
            // As strings of bytes: JUCE compares two empty blocks through a null pointer.
            const auto bytesOf = [] (const juce::MemoryBlock& b) { return std::string (static_cast<const char*> (b.getData()), b.getSize()); };
            EXPECT_EQ (bytesOf (after), bytesOf (before)) << c.what;
        }
        // A fresh object must read the 6 written after the move.
        EXPECT_EQ (Settings (config.folder).getPart(), 6) << c.what << ": the new file works";
    }
}

// With settings.xml.damaged already taken, the next damaged file goes to settings.xml.damaged-2.
// The first copy is left as it was.
TEST (Settings, ASecondDamagedFileDoesNotReplaceTheFirstOneKeptAside)
{
    ConfigFolder config;
    ASSERT_TRUE (config.child ("settings.xml.damaged").replaceWithText ("first"));
    ASSERT_TRUE (config.settingsFile().replaceWithText ("second"));
    Settings settings (config.folder);
    EXPECT_EQ (config.child ("settings.xml.damaged").loadFileAsString(), "first");
    // Exactly two entries, the two damaged copies: while this object lives and nothing has
    // changed, no new settings file has appeared.
    EXPECT_EQ (config.names().size(), 2) << config.names().joinIntoString (", ");
    EXPECT_TRUE (settings.getStartNotice().contains ("settings.xml.damaged-2")) << settings.getStartNotice();
    EXPECT_EQ (config.child ("settings.xml.damaged-2").loadFileAsString(), "second");
}

// A file whose formatVersion (2) is newer than this build reads is not used. It is kept under its
// own name so that the newer build still finds it.
TEST (Settings, ANewerVersionsFileIsKeptForItAndThisVersionStartsWithDefaults)
{
    ConfigFolder config;
    juce::StringPairArray values;
    values.set ("formatVersion", "2");
    values.set ("deviceNumber", "5");
    values.set ("midiOutput", "Lumo MIDI 1");
    // The exact text is kept so the preserved copy can be compared character for character.
    const auto text = propertiesXml (values);
    ASSERT_TRUE (config.settingsFile().replaceWithText (text, false, false, "\n"));

    {
        Settings settings (config.folder);
        EXPECT_TRUE (settings.getStartNotice().contains ("newer version")) << settings.getStartNotice();
        EXPECT_EQ (settings.getDeviceNumber(), 17);
        EXPECT_EQ (settings.getPortName (Settings::Port::output), "");
        settings.setDeviceNumber (8);
    }
    // The copy's name carries the file's version, here 2, and its content is untouched.
    EXPECT_EQ (config.child ("settings.xml.version-2").loadFileAsString(), text);
    // This build's own file was written separately and holds 8.
    EXPECT_EQ (Settings (config.folder).getDeviceNumber(), 8);
}

// The file cannot be read (mode 0000) and the folder takes no changes (0555), so it can be neither
// moved aside nor replaced. Settings must leave it exactly as it is.
TEST (Settings, AnUnreadableFileInAFolderThatCannotBeChangedIsLeftAloneAndNothingIsWritten)
{
    ConfigFolder config;
    // propertiesXml({}) gives a valid file with an empty PROPERTIES element.
    ASSERT_TRUE (config.settingsFile().replaceWithText (propertiesXml ({}), false, false, "\n"));
    ::chmod (config.settingsFile().getFullPathName().toRawUTF8(), 0000);
    ::chmod (config.folder.getFullPathName().toRawUTF8(), 0555);

    // The checks run in a child without root rights, because root ignores these permission bits.
    // Problems are gathered into the returned string, and the test is skipped if no such child can
    // run.
    const auto outcome = runWithoutRootRights ([&] () -> std::string {
        std::string problems;
        {
            Settings settings (config.folder, -1);
            if (! settings.getStartNotice().contains ("cannot be read"))
                problems += "notice: " + settings.getStartNotice().toStdString() + "\n";
            // After a failed read, saving must be off; otherwise the next write would replace a
            // file whose content was never loaded.
            if (settings.isSaving())
                problems += "it would write over the file it could not read\n";
            settings.setPart (3);
            // Even a forced save after a change must not touch the file.
            settings.saveNow();
        }
        return problems;
    });
    if (! outcome.ran)
        GTEST_SKIP() << "needs a user without root rights: " << outcome.problem;
    EXPECT_EQ (outcome.problem, "");
    ::chmod (config.settingsFile().getFullPathName().toRawUTF8(), 0644);
    // Read permission is restored first, then the content must equal what was written.
    EXPECT_EQ (config.settingsFile().loadFileAsString(), propertiesXml ({}));
}

// The file is writable (0666) but the folder accepts no new entries (0555). A save that goes
// through a new file in the folder must fail, report the failure and leave the old file whole.
TEST (Settings, AWriteThatCannotBeMadeLeavesTheLastFileWhole)
{
    ConfigFolder config;
    {
        Settings settings (config.folder);
        settings.setPortName (Settings::Port::output, "Lumo MIDI 1");
    }
    // The content as last written, for comparison after the failed save.
    const auto before = config.settingsFile().loadFileAsString();
    ::chmod (config.settingsFile().getFullPathName().toRawUTF8(), 0666);
    ::chmod (config.folder.getFullPathName().toRawUTF8(), 0555);

    const auto outcome = runWithoutRootRights ([&] () -> std::string {
        std::string problems;
        Settings settings (config.folder, -1);
        // The read must still work, since reading needs no write access to the folder.
        if (settings.getPortName (Settings::Port::output) != "Lumo MIDI 1")
            problems += "the file was not read\n";
        settings.setPortName (Settings::Port::output, "Lumo MIDI 2");
        // saveNow must return false here.
        if (settings.saveNow())
            problems += "a write into a folder that takes no new file claims success\n";
        return problems;
    });
    if (! outcome.ran)
        GTEST_SKIP() << "needs a user without root rights: " << outcome.problem;
    EXPECT_EQ (outcome.problem, "");
    EXPECT_EQ (config.settingsFile().loadFileAsString(), before);
    // The folder must hold only the settings file, with no leftover partial or temporary file.
    EXPECT_EQ (config.names(), juce::StringArray { Settings::fileName }) << "no temporary file is left";
}

TEST (Settings, TheFolderFollowsXdgConfigHome)
{
    // Both the value and whether the variable is set are recorded, because getEnvironmentVariable
    // returns the same empty default for an unset variable as for one set to "".
    const auto saved = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    const bool wasSet = std::getenv ("XDG_CONFIG_HOME") != nullptr;

    ::setenv ("XDG_CONFIG_HOME", "/tmp/some where/config", 1);
    // An absolute XDG_CONFIG_HOME, here containing a space, gets lumo-manager appended to it.
    EXPECT_EQ (Settings::defaultFolder(), juce::File ("/tmp/some where/config/lumo-manager"));

    // A relative path is to be ignored, as an empty one is.
    for (auto* ignored : { "relative/config", "" })
    {
        ::setenv ("XDG_CONFIG_HOME", ignored, 1);
        // Both rejected values fall back to the lumo-manager folder under ~/.config.
        EXPECT_EQ (Settings::defaultFolder(), juce::File ("~/.config/lumo-manager")) << ignored;
    }

    // The environment is restored so that later tests in the same process see the original
    // setting.
    if (wasSet)
        ::setenv ("XDG_CONFIG_HOME", saved.toRawUTF8(), 1);
    else
        ::unsetenv ("XDG_CONFIG_HOME");
}

// Whether the folder exists is checked when it is asked for, not when it is remembered. The same
// object returns an empty File once the folder has been deleted.
TEST (Settings, AChooserFolderThatIsGoneIsForgotten)
{
    ConfigFolder config;
    const auto folder = config.child ("gone soon");
    ASSERT_TRUE (folder.createDirectory());
    Settings settings (config.folder);
    settings.rememberFolder ("bankFileToSave", folder);
    ASSERT_EQ (settings.lastFolder ("bankFileToSave"), folder);
    folder.deleteRecursively();
    EXPECT_EQ (settings.lastFolder ("bankFileToSave"), juce::File());
}
