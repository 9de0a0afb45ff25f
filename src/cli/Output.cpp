#include "cli/Output.h"

#include "cli/Command.h"

namespace lumo::cli
{
void writeText (std::FILE* stream, const juce::String& text)
{
    const auto utf8 = text.toUTF8();
    std::fwrite (utf8.getAddress(), 1, utf8.sizeInBytes() - 1, stream);
    std::fflush (stream);
}

Output::Output (bool j, std::FILE* r, std::FILE* p) : json (j), results (r), problems (p) {}

void Output::result (ExitStatus status, const juce::String& message, const juce::DynamicObject::Ptr& fields)
{
    const bool ok = status == ExitStatus::done;
    if (! ok)
        problem (message);

    if (json)
    {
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
} // namespace lumo::cli
