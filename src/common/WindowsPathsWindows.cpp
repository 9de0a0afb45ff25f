#include "common/WindowsPaths.h"

#include "common/WindowsApi.h"

namespace lumo::windows
{
std::wstring widePath (const juce::String& path)
{
    // The converted text belongs to the string: it is kept while the copy is made.
    const auto withBackslashes = path.replaceCharacter ('/', '\\');
    std::wstring result (withBackslashes.toWideCharPointer());
    // The prefix only goes before absolute drive paths ("C:\...") and network paths.
    if (result.size() >= 3 && result[1] == L':' && result[2] == L'\\')
        return L"\\\\?\\" + result;
    if (result.rfind (L"\\\\", 0) == 0 && result.rfind (L"\\\\?\\", 0) != 0 && result.rfind (L"\\\\.\\", 0) != 0)
        return L"\\\\?\\UNC\\" + result.substr (2);
    return result;
}

std::wstring widePath (const juce::File& file) { return widePath (file.getFullPathName()); }

bool isReservedDeviceName (const juce::String& fileName)
{
    // What comes before the first dot, without the spaces Windows drops at the end.
    auto stem = fileName.upToFirstOccurrenceOf (".", false, false).trimEnd().toUpperCase();
    if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL" || stem == "CONIN$" || stem == "CONOUT$")
        return true;
    if (stem.length() == 4 && (stem.startsWith ("COM") || stem.startsWith ("LPT")))
        return stem[3] >= '1' && stem[3] <= '9';
    return false;
}

juce::String lastErrorText()
{
    const auto error = GetLastError();
    wchar_t* text = nullptr;
    const auto length = FormatMessageW (FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error, 0, reinterpret_cast<wchar_t*> (&text), 0, nullptr);
    juce::String result = length > 0 ? juce::String (text, (size_t) length).trim() : "error " + juce::String ((juce::int64) error);
    if (text != nullptr)
        LocalFree (text);
    return result;
}
} // namespace lumo::windows
