#pragma once

#include "common/Bytes.h"

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <cstdio>

namespace lumo::fuzz
{
/** Starts JUCE once for the whole fuzzing run, as the program does. */
void initialiseJuce();

/** A file on a memory-backed folder, rewritten with each input. */
juce::File scratchFile (const char* name);

/** Makes the file hold exactly these bytes (an empty input gives an empty file). */
void writeScratch (const juce::File& file, const void* data, size_t size);

/** Ends the run with a message when an invariant does not hold, so libFuzzer keeps the input. */
#define LUMO_FUZZ_CHECK(condition)                                                               \
    do                                                                                          \
    {                                                                                           \
        if (! (condition))                                                                      \
        {                                                                                       \
            std::fprintf (stderr, "Invariant failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
            std::abort();                                                                       \
        }                                                                                       \
    } while (false)
} // namespace lumo::fuzz
