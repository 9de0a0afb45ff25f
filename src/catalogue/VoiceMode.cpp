/*
 * Holds the five voice modes in list order, each with the three byte values it stores, and maps
 * stored bytes back to a mode.
 */
#include "catalogue/VoiceMode.h"

namespace lumo
{
const std::array<VoiceMode, numVoiceModes>& voiceModes() noexcept
{
    static constexpr std::array<VoiceMode, numVoiceModes> modes { {
        { 0, 0, 0, "Wavetable" },
        { 0, 1, 0, "Dual Mode Wavetable" },
        { 0, 1, 1, "Dual Filters Wavetable" },
        { 1, 0, 0, "Hypersaw (6-osc)" },
        { 1, 1, 0, "Dual Mode Hypersaw (12-osc)" },
    } };
    return modes;
}

int voiceModeIndexFor (int hypersaw, int dual, int dualFilter) noexcept
{
    // Each byte counts only as on or off. Dual 0 with dual filter 1 gives b = 1, which is mode 0;
    // hypersaw 1 with dual 1 gives b = 6 or 7, which is mode 4.
    const int b = 4 * (hypersaw != 0) + 2 * (dual != 0) + (dualFilter != 0);
    static constexpr int modeOf[8] = { 0, 0, 1, 2, 3, 3, 4, 4 };
    return modeOf[b];
}

int voiceModeIndexOf (const std::uint8_t* patch) noexcept
{
    // patch must hold at least 52 bytes, since byte 51 is read.
    return voiceModeIndexFor (patch[hypersawParameter], patch[dualParameter], patch[dualFilterParameter]);
}
} // namespace lumo
