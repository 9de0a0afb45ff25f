#pragma once

#include <juce_core/juce_core.h>

namespace lumo::test
{
/** A new, empty folder under the system's temporary folder, made here and by no one else:
    test programs run in parallel, and two of them must never pick the same name (a folder
    merely checked to be absent can be taken, and later deleted, by the other). */
juce::File uniqueTemporaryFolder (const juce::String& prefix);
} // namespace lumo::test
