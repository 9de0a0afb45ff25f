#include "cli/SoundListing.h"

namespace lumo::cli
{
namespace
{
    /** Rows read from the library at a time: few enough to hold, many enough that the reads
        (each finds its place in the order anew) cost little beside the writing. */
    constexpr int rowsAtATime = 5000;

    bool isControl (juce::juce_wchar c) { return c < 0x20 || c == 0x7F; }

    juce::var objectOf (const library::SoundRow& row)
    {
        juce::DynamicObject::Ptr sound (new juce::DynamicObject());
        sound->setProperty ("id", (juce::int64) row.id);
        sound->setProperty ("name", row.name);
        sound->setProperty ("category", row.categoryName());
        sound->setProperty ("voiceMode", row.voiceModeName());
        sound->setProperty ("wavetable1", row.wavetable1Name());
        sound->setProperty ("wavetable2", row.wavetable2Name());
        sound->setProperty ("favourite", row.favourite);
        sound->setProperty ("hidden", row.hidden);
        sound->setProperty ("firstSeen", juce::Time (row.firstSeen).toISO8601 (true));
        sound->setProperty ("lastSource", library::sourceKindText (row.lastSourceKind));
        return sound.get();
    }

    juce::String lineOf (const library::SoundRow& row)
    {
        const char* marks = row.favourite ? (row.hidden ? "favourite,hidden" : "favourite") : (row.hidden ? "hidden" : "");
        juce::MemoryOutputStream line (160);
        line << (juce::int64) row.id << '\t' << asOneField (row.name) << '\t' << row.categoryName() << '\t' << row.voiceModeName() << '\t'
             << row.wavetable1Name() << '\t' << row.wavetable2Name() << '\t' << marks;
        return line.toUTF8();
    }
} // namespace

juce::String asOneField (const juce::String& text)
{
    // Almost every name is clean: it is then returned as it is.
    auto p = text.getCharPointer();
    while (! p.isEmpty() && ! isControl (*p))
        ++p;
    if (p.isEmpty())
        return text;

    juce::MemoryOutputStream clean;
    for (auto c = text.getCharPointer(); ! c.isEmpty();)
    {
        const auto character = c.getAndAdvance();
        clean.appendUTF8Char (isControl (character) ? (juce::juce_wchar) '?' : character);
    }
    return clean.toUTF8();
}

SoundListingOutcome listSounds (library::Library& library, const library::SoundQuery& query, std::optional<std::int64_t> limit, Output& output,
                                const std::function<bool()>& shouldStop)
{
    SoundListingOutcome outcome;
    const auto stopAsked = [&] { return outcome.stopped = outcome.stopped || (shouldStop && shouldStop()); };

    // Each window is read with the count of its own snapshot (page()): the window then never
    // looks past the rows that snapshot holds.
    auto page = library.page (query, 0, rowsAtATime);
    outcome.count = page.count;
    const auto wanted = limit.has_value() ? juce::jmin (*limit, page.count) : page.count;

    juce::DynamicObject::Ptr leading (new juce::DynamicObject());
    leading->setProperty ("count", (juce::int64) outcome.count);
    output.beginList ("sounds", leading);

    while (outcome.listed < wanted && ! page.rows.empty() && library.lastReadError().isEmpty())
    {
        for (const auto& row : page.rows)
        {
            if (outcome.listed >= wanted || stopAsked())
                break;
            if (output.isJson())
                output.listItem (objectOf (row));
            else
                output.listLine (lineOf (row));
            ++outcome.listed;
        }
        output.flushList();
        if (outcome.listed >= wanted || stopAsked())
            break;
        page = library.page (query, outcome.listed, (int) juce::jmin ((std::int64_t) rowsAtATime, wanted - outcome.listed));
    }
    outcome.readError = library.lastReadError();
    return outcome;
}
} // namespace lumo::cli
