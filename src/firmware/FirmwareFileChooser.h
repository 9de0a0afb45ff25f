#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

namespace lumo
{
/** Asks the user for a firmware update file; nothing when the user cancels. */
using FirmwareFileChooser = std::function<std::optional<juce::File>()>;

/** The program's chooser: a modal file dialog for one existing "*.syx" file, starting in the
    current working directory. */
std::optional<juce::File> chooseFirmwareFileWithDialog();
} // namespace lumo
