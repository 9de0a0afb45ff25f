#pragma once

#include "cli/ExitStatus.h"

#include <juce_core/juce_core.h>

#include <cstdio>

namespace lumo::cli
{
/** Where a command's result goes: what it did to standard output, what went wrong to standard
    error. With --json the result is one JSON object on standard output, failed or not: the
    command's fields, "status" (the exit status) and "ok", and for a failure the "message". A
    wrong command line gets no object: its problem goes to standard error only.

    A result too long to hold (a listing of a whole library) is written as it comes: the
    command begins a list, writes its items one by one, and ends with result() as any other;
    the list's items are then already out. */
class Output
{
public:
    explicit Output (bool json, std::FILE* results = stdout, std::FILE* problems = stderr);
    ~Output();

    bool isJson() const noexcept { return json; }

    /** The command's end. `fields` may be null. After beginList(), the text (usually empty)
        follows the list's lines, and with --json the fields follow the list in its object. */
    void result (ExitStatus status, const juce::String& message, const juce::DynamicObject::Ptr& fields);

    /** A usage error or another problem outside a command's result: standard error only. */
    void problem (const juce::String& message);

    /** Writes the text as it is (help, version). */
    void plain (const juce::String& text);

    /** Opens a list that is written item by item. With --json the result's object begins with
        `leadingFields` (may be null), then `name`: [ the items ]. */
    void beginList (const juce::String& name, const juce::DynamicObject::Ptr& leadingFields);
    /** One item of the list: a line of text (without its line break), or with --json an
        object, written on one line of its own. */
    void listLine (const juce::String& line);
    void listItem (const juce::var& item);
    /** Hands what the list holds so far to standard output, so that a reader sees it now. */
    void flushList();

    Output (const Output&) = delete;
    Output& operator= (const Output&) = delete;

private:
    void closeList (const juce::DynamicObject::Ptr& fields, ExitStatus status, const juce::String& message);

    bool json;
    std::FILE* results;
    std::FILE* problems;
    /** The list being written, for beginList(): written out whenever it holds a good amount,
        so that it never holds a whole listing. */
    std::unique_ptr<juce::MemoryOutputStream> list;
    bool listHasItems = false;
};

/** Writes the whole text (UTF-8) to the stream and flushes it. */
void writeText (std::FILE* stream, const juce::String& text);
} // namespace lumo::cli
