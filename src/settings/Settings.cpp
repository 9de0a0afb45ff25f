/*
 * Keeps the settings in a JUCE PropertiesFile. The constructor's open checks the file first and
 * hands anything unusable or too new to startAfresh, which moves it aside and starts with
 * defaults; otherwise open stamps formatVersion. Getters parse through parseInt and intIn, so
 * malformed or out-of-range values read as their defaults, and setters clamp and then go through
 * setValue. Memory-only settings are a PropertiesFile with no file and saving turned off, which
 * isSaving detects.
 */
#include "settings/Settings.h"

namespace lumo
{
namespace
{
    namespace key
    {
        constexpr const char* formatVersion = "formatVersion";
        constexpr const char* midiInput = "midiInput";
        constexpr const char* midiOutput = "midiOutput";
        constexpr const char* midiThruInput = "midiThruInput";
        constexpr const char* deviceNumber = "deviceNumber";
        constexpr const char* part = "part";
        constexpr const char* parameterSync = "parameterSync";
        constexpr const char* windowBounds = "windowBounds";
        constexpr const char* page = "page";
        constexpr const char* synthesisTab = "synthesisTab";
        constexpr const char* targetBank = "targetBank";
        constexpr const char* playNote = "playNote";
        constexpr const char* playVelocity = "playVelocity";
        constexpr const char* playLengthMs = "playLengthMs";
        constexpr const char* recordEveryPatch = "recordEveryPatch";
        constexpr const char* exploreLocks = "exploreLocks";
        constexpr const char* folderPrefix = "folder.";
    } // namespace key

    /** A whole decimal number, nothing else ("12abc", "1e3" and "" are not numbers). */
    std::optional<int> parseInt (const juce::String& text)
    {
        const auto digits = text.startsWithChar ('-') ? text.substring (1) : text;
        // The length cap keeps getIntValue within int, since nine digits reach at most 999999999;
        // "-" alone leaves no digits and fails, "--5" fails containsOnly, and "-5" passes.
        if (digits.isEmpty() || digits.length() > 9 || ! digits.containsOnly ("0123456789"))
            return std::nullopt;
        // Parses the whole text, sign included, so "-5" gives -5.
        return text.getIntValue();
    }

    const char* portKey (Settings::Port port)
    {
        switch (port)
        {
            case Settings::Port::input: return key::midiInput;
            case Settings::Port::output: return key::midiOutput;
            case Settings::Port::thruInput: return key::midiThruInput;
        }
        // Reached only by a value outside the three enumerators.
        return key::midiInput;
    }

    /** Why a file found under the settings' name cannot be read as settings; empty when it can
        be tried. */
    juce::String whyUnreadable (const juce::File& file)
    {
        if (file.isDirectory())
            return "it is a folder";
        // Checked before any opening, so an oversized file is never loaded.
        if (file.getSize() > Settings::largestFile)
            return "it is larger than any settings file (" + juce::String (file.getSize()) + " bytes)";
        // Opening only tests that the file can be read; parsing it is left to makeProperties.
        juce::FileInputStream in (file);
        if (! in.openedOk())
            return "it cannot be read (" + in.getStatus().getErrorMessage() + ")";
        return {};
    }
} // namespace

Settings::Settings (const juce::File& folder, int millisecondsBeforeSaving) : file (folder.getChildFile (fileName))
{
    open (millisecondsBeforeSaving);
}

// Memory only: makeProperties gives a PropertiesFile with no file that never saves, and
// startNotice stays empty.
Settings::Settings() { properties = makeProperties (-1, false); }

Settings::~Settings()
{
    // Writes any change the save delay has not yet written.
    if (properties != nullptr)
        properties->saveIfNeeded();
}

std::unique_ptr<juce::PropertiesFile> Settings::makeProperties (int millisecondsBeforeSaving, bool saving) const
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Lumo Manager";
    // XML: JUCE writes it through a temporary file that it syncs before renaming it over the
    // old one, and a person can read and mend it.
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    // A negative delay, as memory-only settings pass, starts no save timer.
    options.millisecondsBeforeSaving = millisecondsBeforeSaving;
    options.doNotSave = ! saving;
    // A non-saving PropertiesFile gets File(), which isSaving checks for.
    return std::make_unique<juce::PropertiesFile> (saving ? file : juce::File(), options);
}

void Settings::open (int millisecondsBeforeSaving)
{
    // A missing file goes straight to a fresh PropertiesFile; a present but unreadable one is
    // moved aside before JUCE reads it.
    if (file.exists())
        if (const auto problem = whyUnreadable (file); problem.isNotEmpty())
            return startAfresh (millisecondsBeforeSaving, problem, ".damaged");

    properties = makeProperties (millisecondsBeforeSaving, true);
    // An existing file that JUCE could not parse is treated as damaged.
    if (! properties->isValidFile())
        return startAfresh (millisecondsBeforeSaving, "it is damaged", ".damaged");

    const auto version = parseInt (properties->getValue (key::formatVersion));
    // A missing or malformed version reads as nullopt and never counts as newer; a stored "2"
    // would set the file aside as settings.xml.version-2.
    if (version.has_value() && *version > formatVersion)
        return startAfresh (millisecondsBeforeSaving,
                            "a newer version of Lumo Manager wrote it (settings version " + juce::String (*version) + ")",
                            ".version-" + juce::String (*version));

    // Earlier layouts would be brought up to date here; version 1 is the first.
    if (version != formatVersion)
        setValue (key::formatVersion, formatVersion);
}

void Settings::startAfresh (int millisecondsBeforeSaving, const juce::String& problem, const juce::String& asideSuffix)
{
    // Let go of the file before moving it: nothing of it may be written back.
    properties.reset();

    // Aside names run settings.xml.damaged, then .damaged-2, .damaged-3 and so on; isSymbolicLink
    // also catches a dangling link that exists() reports as absent, so nothing is moved over it.
    auto aside = file.getSiblingFile (file.getFileName() + asideSuffix);
    for (int n = 2; aside.exists() || aside.isSymbolicLink(); ++n)
        aside = file.getSiblingFile (file.getFileName() + asideSuffix + "-" + juce::String (n));
    // keptAside decides whether this run may write to the file's path.
    const bool keptAside = file.moveFileTo (aside);

    startNotice = "Lumo Manager could not use its settings file " + file.getFullPathName() + ": " + problem + ".\n\n";
    if (keptAside)
    {
        startNotice << "It was kept as " << aside.getFullPathName() << ", and Lumo Manager starts with its default settings.";
        // Stamping the version marks the new file as changed, so its first save writes it with
        // formatVersion.
        properties = makeProperties (millisecondsBeforeSaving, true);
        setValue (key::formatVersion, formatVersion);
    }
    else
    {
        // Writing now would overwrite it: this run's settings stay in memory.
        startNotice << "It could not be moved out of the way either, so it was left as it is: Lumo Manager starts with its "
                       "default settings and remembers nothing of this session.";
        properties = makeProperties (-1, false);
    }
}

bool Settings::isSaving() const { return properties->getFile() != juce::File(); }

// False when JUCE could not write the file.
bool Settings::saveNow() { return properties->saveIfNeeded(); }

// Any unparsable or out-of-range stored text gives the fallback: for deviceNumber, "40" and "abc"
// both read as 17.
int Settings::intIn (const char* name, int lowest, int highest, int fallback) const
{
    const auto value = parseInt (properties->getValue (name));
    return value.has_value() && *value >= lowest && *value <= highest ? *value : fallback;
}

// Compares by string form, so 1 matches a stored "1"; a missing key is always written, even when
// the value equals the empty text getValue returns for it.
void Settings::setValue (const juce::String& name, const juce::var& value)
{
    // Unchanged values cost no write.
    if (properties->containsKey (name) && properties->getValue (name) == value.toString())
        return;
    properties->setValue (name, value);
}

juce::String Settings::getPortName (Port port) const { return properties->getValue (portKey (port)); }
void Settings::setPortName (Port port, const juce::String& name) { setValue (portKey (port), name); }

// The getter falls back while the setter clamps: a stored 40 reads as 17, but setDeviceNumber (40)
// stores 31.
int Settings::getDeviceNumber() const { return intIn (key::deviceNumber, 0, numDeviceNumbers - 1, defaultDeviceNumber); }
void Settings::setDeviceNumber (int number) { setValue (key::deviceNumber, juce::jlimit (0, numDeviceNumbers - 1, number)); }

int Settings::getPart() const { return intIn (key::part, 0, numParts - 1, 0); }
void Settings::setPart (int part) { setValue (key::part, juce::jlimit (0, numParts - 1, part)); }

// Only a stored 1 means on; isRecordingEveryPatch falls back to 1, so recording starts on.
bool Settings::isParameterSyncOn() const { return intIn (key::parameterSync, 0, 1, 0) == 1; }
void Settings::setParameterSync (bool on) { setValue (key::parameterSync, on ? 1 : 0); }

bool Settings::isRecordingEveryPatch() const { return intIn (key::recordEveryPatch, 0, 1, 1) == 1; }
void Settings::setRecordingEveryPatch (bool on) { setValue (key::recordEveryPatch, on ? 1 : 0); }

std::optional<juce::Rectangle<int>> Settings::getWindowBounds() const
{
    juce::StringArray numbers;
    // Reads the "x y w h" text that Rectangle::toString writes; removeEmptyStrings tolerates
    // doubled spaces.
    numbers.addTokens (properties->getValue (key::windowBounds), " ", {});
    numbers.removeEmptyStrings();
    if (numbers.size() != 4)
        return std::nullopt;

    int values[4] {};
    for (int i = 0; i < 4; ++i)
    {
        const auto value = parseInt (numbers[i]);
        if (! value.has_value())
            return std::nullopt;
        values[i] = *value;
    }
    // Width and height must be positive; a negative position parses and is kept.
    if (values[2] <= 0 || values[3] <= 0)
        return std::nullopt;
    return juce::Rectangle<int> (values[0], values[1], values[2], values[3]);
}

void Settings::setWindowBounds (juce::Rectangle<int> bounds)
{
    // An empty rectangle is not stored, so the last good bounds stay.
    if (! bounds.isEmpty())
        setValue (key::windowBounds, bounds.toString());
}

juce::String Settings::getPage() const { return properties->getValue (key::page); }
void Settings::setPage (const juce::String& tabName) { setValue (key::page, tabName); }

std::optional<juce::String> Settings::getExploreLocks() const
{
    // An absent key gives nullopt, while a stored empty string comes back as an empty value.
    if (! properties->containsKey (key::exploreLocks))
        return std::nullopt;
    return properties->getValue (key::exploreLocks);
}

void Settings::setExploreLocks (const juce::String& lockedNames) { setValue (key::exploreLocks, lockedNames); }

juce::String Settings::getSynthesisTab() const { return properties->getValue (key::synthesisTab); }
void Settings::setSynthesisTab (const juce::String& tabName) { setValue (key::synthesisTab, tabName); }

int Settings::getTargetBank() const { return intIn (key::targetBank, 0, numBanks - 1, 0); }
void Settings::setTargetBank (int bank) { setValue (key::targetBank, juce::jlimit (0, numBanks - 1, bank)); }

PlayedNote Settings::getPlayedNote() const
{
    // Each field falls back on its own default, so one bad value leaves the others as stored.
    const PlayedNote defaults;
    PlayedNote note;
    note.number = intIn (key::playNote, 0, 127, defaults.number);
    // Velocity 0 lies outside the range and reads as the default.
    note.velocity = intIn (key::playVelocity, 1, 127, defaults.velocity);
    note.lengthMs = intIn (key::playLengthMs, PlayedNote::shortestMs, PlayedNote::longestMs, defaults.lengthMs);
    return note;
}

void Settings::setPlayedNote (const PlayedNote& note)
{
    setValue (key::playNote, juce::jlimit (0, 127, note.number));
    setValue (key::playVelocity, juce::jlimit (1, 127, note.velocity));
    setValue (key::playLengthMs, juce::jlimit (PlayedNote::shortestMs, PlayedNote::longestMs, note.lengthMs));
}

juce::File Settings::lastFolder (const juce::String& chooser) const
{
    // A chooser keyed "patches" is stored under "folder.patches".
    const auto path = properties->getValue (key::folderPrefix + chooser);
    // An empty or relative stored path yields none.
    if (! juce::File::isAbsolutePath (path))
        return {};
    const juce::File folder (path);
    // A folder deleted since, or replaced by a file, yields none too.
    return folder.isDirectory() ? folder : juce::File();
}

void Settings::rememberFolder (const juce::String& chooser, const juce::File& folder)
{
    // An empty chooser name or File() is not stored.
    if (chooser.isNotEmpty() && folder != juce::File())
        setValue (key::folderPrefix + chooser, folder.getFullPathName());
}
} // namespace lumo
