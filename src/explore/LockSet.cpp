#include "explore/LockSet.h"

namespace lumo::explore
{
const juce::StringArray& defaultLockNames()
{
    static const juce::StringArray names {
        // What the user calls the sound and where it is filed: a result is a new sound only
        // once the user names it.
        "Patch Name",
        "Category",
        // Loudness: a patch that comes out silent or far louder than its neighbours is
        // unusable on stage, and level is no part of what makes a sound.
        "Patch Level",
        "Final Level",
        // Tuning: a sound that ends up in another key, or detuned against itself by whole
        // semitones, cannot be played with other instruments; the bend range belongs to the
        // player's hands, not the sound.
        "Osc 1 Coarse Tune",
        "Osc 2 Coarse Tune",
        "Osc 2 Fine Tune",
        "Bend Range",
        // How the patch plays: a pad turned monophonic, or a sound that starts running an
        // arpeggio, surprises more than it inspires; and an arpeggiator waiting for a MIDI
        // clock that never comes plays nothing at all.
        "Key Mode",
        "Arpeggiator",
        "Arpeggiator MIDI Clock Sync",
        // A sound panned hard to one side sounds broken on a mono rig.
        "Panorama",
    };
    return names;
}

std::vector<int> parameterIndicesNamed (const juce::String& parameterName)
{
    const auto wanted = parameterName.trim();
    std::vector<int> indices;
    if (wanted.isEmpty())
        return indices;
    for (const auto& info : ParameterCatalogue())
        if (info.name != nullptr && wanted.equalsIgnoreCase (info.name))
            indices.push_back (info.index);
    return indices;
}

LockSet LockSet::defaults()
{
    LockSet locks;
    for (const auto& name : defaultLockNames())
    {
        [[maybe_unused]] const auto known = locks.setLocked (name, true);
        jassert (known);
    }
    return locks;
}

bool LockSet::isLocked (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, numPatchParameters) && locked[(size_t) index];
}

void LockSet::setLocked (int index, bool shouldLock) noexcept
{
    if (juce::isPositiveAndBelow (index, numPatchParameters))
        locked[(size_t) index] = shouldLock;
}

bool LockSet::setLocked (const juce::String& parameterName, bool shouldLock)
{
    const auto indices = parameterIndicesNamed (parameterName);
    for (auto index : indices)
        setLocked (index, shouldLock);
    return ! indices.empty();
}

void LockSet::setPageLocked (ParameterView page, bool shouldLock) noexcept
{
    for (const auto& info : ParameterCatalogue())
        if (info.isShownIn (page))
            setLocked (info.index, shouldLock);
}

void LockSet::setChoicesLocked (bool shouldLock) noexcept
{
    for (const auto& info : ParameterCatalogue())
        if (kindOf (info) == ParameterKind::choice)
            setLocked (info.index, shouldLock);
}

juce::String LockSet::toText() const
{
    juce::StringArray names;
    for (const auto& info : ParameterCatalogue())
        if (locked[(size_t) info.index] && info.name != nullptr)
            names.addIfNotAlreadyThere (info.name);
    return names.joinIntoString ("\n");
}

LockSet LockSet::fromText (const juce::String& text, juce::StringArray* unknown)
{
    LockSet locks;
    for (const auto& line : juce::StringArray::fromLines (text))
        if (line.trim().isNotEmpty() && ! locks.setLocked (line, true) && unknown != nullptr)
            unknown->add (line.trim());
    return locks;
}
} // namespace lumo::explore
