/*
 * Routes a command's output: result() ends a command, writing plain text or one JSON object to the
 * results stream, and problems to the problems stream. A streamed list goes through beginList(),
 * then listLine() for text or listItem() for JSON, into a memory buffer. That buffer is written
 * out whenever it passes listBufferBytes. result() then hands over to closeList(), which ends the
 * JSON object with the fields, "status" and "ok". The destructor writes out whatever a list still
 * holds.
 */
#include "cli/Output.h"

#include "cli/Command.h"

namespace lumo::cli
{
namespace
{
    /** What a list holds before it is written out: large enough that writing costs little,
        small enough that a reader sees rows soon. */
    constexpr size_t listBufferBytes = 64 * 1024;

    /** `"name": value` for a property of an object written a piece at a time, in the layout
        JUCE gives a whole object (two spaces in, values on one line). */
    void writeProperty (juce::OutputStream& out, const juce::Identifier& name, const juce::var& value)
    {
        // The true argument keeps each value on one line inside the object that is written by
        // hand.
        out << "  " << juce::JSON::toString (name.toString()) << ": " << juce::JSON::toString (value, true);
    }
} // namespace

void writeText (std::FILE* stream, const juce::String& text)
{
    const auto utf8 = text.toUTF8();
    // sizeInBytes() counts the terminating null, so one byte less is written.
    std::fwrite (utf8.getAddress(), 1, utf8.sizeInBytes() - 1, stream);
    std::fflush (stream);
}

Output::Output (bool j, std::FILE* r, std::FILE* p) : json (j), results (r), problems (p) {}

Output::~Output() { flushList(); }

void Output::result (ExitStatus status, const juce::String& message, const juce::DynamicObject::Ptr& fields)
{
    const bool ok = status == ExitStatus::done;
    // With a list open, the result belongs to the list's object, so closeList() handles it and
    // nothing below runs.
    if (list != nullptr)
        return closeList (fields, status, message);

    // A failure goes to the problems stream even with --json; the JSON object then carries the
    // message as well.
    if (! ok)
        problem (message);

    if (json)
    {
        // Given fields are changed in place: "status", "ok" and maybe "message" are added to the
        // caller's object.
        juce::DynamicObject::Ptr object = fields != nullptr ? fields : juce::DynamicObject::Ptr (new juce::DynamicObject());
        object->setProperty ("status", (int) status);
        object->setProperty ("ok", ok);
        if (! ok)
            object->setProperty ("message", message);
        writeText (results, juce::JSON::toString (juce::var (object.get())) + "\n");
    }
    else if (ok && message.isNotEmpty())
    {
        writeText (results, message.trimEnd() + "\n");
    }
}

void Output::problem (const juce::String& message)
{
    writeText (problems, juce::String (programName) + ": " + message.trimEnd() + "\n");
}

void Output::plain (const juce::String& text)
{
    writeText (results, text);
}

void Output::beginList (const juce::String& name, const juce::DynamicObject::Ptr& leadingFields)
{
    // A little more than the threshold is reserved, so the item that crosses it rarely makes the
    // buffer grow.
    list = std::make_unique<juce::MemoryOutputStream> (listBufferBytes + 1024);
    listHasItems = false;
    if (! json)
        return;

    *list << "{\n";
    if (leadingFields != nullptr)
        for (const auto& property : leadingFields->getProperties())
        {
            writeProperty (*list, property.name, property.value);
            *list << ",\n";
        }
    *list << "  " << juce::JSON::toString (name) << ": [";
}

void Output::listLine (const juce::String& line)
{
    jassert (list != nullptr && ! json);
    *list << line << "\n";
    // The check follows the write, so the buffer can pass the threshold by one line before it is
    // written out.
    if (list->getDataSize() >= listBufferBytes)
        flushList();
}

void Output::listItem (const juce::var& item)
{
    jassert (list != nullptr && json);
    *list << (listHasItems ? ",\n    " : "\n    ");
    juce::JSON::writeToStream (*list, item, true);
    listHasItems = true;
    if (list->getDataSize() >= listBufferBytes)
        flushList();
}

void Output::flushList()
{
    if (list == nullptr || list->getDataSize() == 0)
        return;
    std::fwrite (list->getData(), 1, list->getDataSize(), results);
    std::fflush (results);
    // reset() empties the buffer but keeps the stream for the next items.
    list->reset();
}

void Output::closeList (const juce::DynamicObject::Ptr& fields, ExitStatus status, const juce::String& message)
{
    const bool ok = status == ExitStatus::done;
    if (json)
    {
        *list << (listHasItems ? "\n  ]" : "]");
        if (fields != nullptr)
            for (const auto& property : fields->getProperties())
            {
                *list << ",\n";
                writeProperty (*list, property.name, property.value);
            }
        *list << ",\n";
        writeProperty (*list, "status", (int) status);
        *list << ",\n";
        writeProperty (*list, "ok", ok);
        if (! ok)
        {
            *list << ",\n";
            writeProperty (*list, "message", message);
        }
        *list << "\n}\n";
    }
    else if (ok && message.isNotEmpty())
    {
        *list << message.trimEnd() << "\n";
    }
    // The list is written out and dropped before the problem is printed, so a later result() takes
    // the path without a list.
    flushList();
    list.reset();
    if (! ok)
        problem (message);
}
} // namespace lumo::cli
