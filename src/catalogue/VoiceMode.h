#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

namespace lumo
{
/** The patch's voice mode, chosen in one list but stored in three bytes: hypersaw (parameter
    4), dual mode (5) and dual filter mode (51). */
struct VoiceMode
{
    int hypersaw;
    int dual;
    int dualFilter;
    const char* text;
};

constexpr int numVoiceModes = 5;

/** The parameters that hold the voice mode. */
constexpr int hypersawParameter = 4;
constexpr int dualParameter = 5;
constexpr int dualFilterParameter = 51;

/** The five modes in list order (item id = position + 1). */
const std::array<VoiceMode, numVoiceModes>& voiceModes() noexcept;

/** The mode (0..4) that three stored bytes stand for. Hypersaw wins over dual filters, which
    need dual mode; only "on or off" of each byte counts. */
int voiceModeIndexFor (int hypersaw, int dual, int dualFilter) noexcept;

/** The mode (0..4) of a patch's bytes. */
int voiceModeIndexOf (const std::uint8_t* patch) noexcept;
} // namespace lumo
