#pragma once

// Windows only: what the Windows counterparts of the file pieces share.
#include <juce_core/juce_core.h>

#include <string>

namespace lumo::windows
{
/** The path as the wide-character API takes it: UTF-16, with the \\?\ prefix that lifts the
    260-character limit on absolute paths. */
std::wstring widePath (const juce::String& path);
std::wstring widePath (const juce::File& file);

/** Whether the name is one that Windows keeps for a device in every folder (CON, PRN, AUX,
    NUL, COM1-9, LPT1-9, in any case, with any extension: "nul.syx" is the device too). */
bool isReservedDeviceName (const juce::String& fileName);

/** The system's words for the last error, for the user. */
juce::String lastErrorText();
} // namespace lumo::windows
