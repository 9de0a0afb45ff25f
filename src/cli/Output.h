#pragma once

#include "cli/ExitStatus.h"

#include <juce_core/juce_core.h>

#include <cstdio>

namespace lumo::cli
{
/** Where a command's result goes: what it did to standard output, what went wrong to standard
    error. With --json the result is one JSON object on standard output, failed or not: the
    command's fields, "status" (the exit status) and "ok", and for a failure the "message". A
    wrong command line gets no object: its problem goes to standard error only. */
class Output
{
public:
    explicit Output (bool json, std::FILE* results = stdout, std::FILE* problems = stderr);

    bool isJson() const noexcept { return json; }

    /** The command's end. `fields` may be null. */
    void result (ExitStatus status, const juce::String& message, const juce::DynamicObject::Ptr& fields);

    /** A usage error or another problem outside a command's result: standard error only. */
    void problem (const juce::String& message);

    /** Writes the text as it is (help, version). */
    void plain (const juce::String& text);

private:
    bool json;
    std::FILE* results;
    std::FILE* problems;
};

/** Writes the whole text (UTF-8) to the stream and flushes it. */
void writeText (std::FILE* stream, const juce::String& text);
} // namespace lumo::cli
