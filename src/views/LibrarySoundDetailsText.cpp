/*
 * Builds the plain-text description of a library sound and the pieces of its "made from" sentence.
 * The text function writes one fact per line into a memory stream through line, listing names and
 * sources newest first up to a cap and counting the rest with writeMore. madeFromText simply joins
 * the pieces that madeFromPieces returns, so the linked sentence on the page and the plain one
 * always read alike.
 */
#include "views/LibrarySoundDetailsText.h"

namespace lumo::librarydetails
{
namespace
{
    juce::String dateText (library::TimeMs time) { return juce::Time (time).formatted ("%Y-%m-%d %H:%M"); }

    void line (juce::MemoryOutputStream& out, const juce::String& text)
    {
        out << text;
        out << "\n";
    }

    /** Where a source is: its kind and place, with a file's name in place of its whole path,
        and the folder on its own line. */
    void writeWhere (juce::MemoryOutputStream& out, const library::PatchSource& source)
    {
        auto shown = source;
        juce::String folder;
        // Splits at the last '/'. "/a/b.syx" shows "b.syx" with "in /a" below it, and "/b.syx"
        // gets "/" as its folder. A path with no slash, or one ending in a slash, is shown whole
        // with no folder line.
        const auto slash = source.path.lastIndexOfChar ('/');
        if (slash >= 0 && slash + 1 < source.path.length())
        {
            shown.path = source.path.substring (slash + 1);
            folder = slash == 0 ? juce::String ("/") : source.path.substring (0, slash);
        }
        line (out, "        " + library::sourceText (shown));
        if (folder.isNotEmpty())
            line (out, "        in " + folder);
    }

    void writeMore (juce::MemoryOutputStream& out, std::int64_t more)
    {
        // More is zero or negative whenever everything fitted under the cap, and then no line is
        // written.
        if (more > 0)
            line (out, "    and " + countText (more) + " more");
    }
} // namespace

std::vector<MadeFromPiece> madeFromPieces (const library::LineageDetails& lineage)
{
    std::vector<MadeFromPiece> pieces;
    const auto& parents = lineage.parents;
    const auto more = lineage.parentsLeftOut;
    const auto named = (int) parents.size();
    if (named == 0 && more == 0)
        pieces.push_back ({ "Made from no other sound" });
    else
        pieces.push_back ({ "Made from " });

    // "A", "A and B", "A, B and C"; parents left out count as the last item.
    const auto items = named + (more > 0 ? 1 : 0);
    // Items counts the left-out parents as one final item, so the last named parent gets " and "
    // only when nothing is left out. Three named parents give "A, B and C"; two named with five
    // left out give "A, B" followed by " and 5 more".
    for (int i = 0; i < named; ++i)
    {
        if (i > 0)
            pieces.push_back ({ i == items - 1 ? " and " : ", " });
        const auto& parent = parents[(size_t) i];
        // A parent whose name is blank after trimming is called "an unnamed sound" but keeps its
        // id, so it can still be a link.
        pieces.push_back ({ parent.name.trim().isNotEmpty() ? parent.name : juce::String ("an unnamed sound"), true, parent.sound });
    }
    if (more > 0)
        pieces.push_back ({ (named > 0 ? " and " : juce::String()) + countText (more) + (named > 0 ? " more" : (more == 1 ? " sound" : " sounds")) });

    pieces.push_back ({ " (" + lineage.operation + " " + juce::String (lineage.amountPercent) + " %)" });
    return pieces;
}

juce::String madeFromText (const library::LineageDetails& lineage)
{
    juce::MemoryOutputStream out;
    for (const auto& piece : madeFromPieces (lineage))
        out << piece.text;
    return out.toUTF8();
}

juce::String text (const library::SoundDetails& sound, int maximumNames, int maximumSources, bool withMadeFrom)
{
    juce::MemoryOutputStream out;
    const auto& row = sound.row;
    line (out, row.name);

    juce::StringArray kind;
    kind.add (row.categoryName());
    kind.add (row.voiceModeName());
    // A category or voice mode with no name is dropped, so a sound with neither gets no line and
    // one with only one of them gets no stray comma.
    kind.removeEmptyStrings();
    if (! kind.isEmpty())
        line (out, kind.joinIntoString (", "));

    const auto wavetable1 = row.wavetable1Name(), wavetable2 = row.wavetable2Name();
    // Only wavetables with a name are shown; one shown alone carries its number so it is clear
    // which slot it is.
    if (wavetable1.isNotEmpty() && wavetable2.isNotEmpty())
        line (out, "Wavetables: " + wavetable1 + " / " + wavetable2);
    else if (wavetable1.isNotEmpty())
        line (out, "Wavetable 1: " + wavetable1);
    else if (wavetable2.isNotEmpty())
        line (out, "Wavetable 2: " + wavetable2);

    line (out, "First seen " + dateText (row.firstSeen) + (row.favourite ? ", a favourite" : "") + (row.hidden ? ", hidden" : ""));
    if (sound.lineage.has_value())
    {
        if (withMadeFrom)
            line (out, madeFromText (*sound.lineage));
        // The seed makes the operation give this sound again from the same parents.
        line (out, "Seed " + juce::String (sound.lineage->seed));
    }
    if (sound.children > 0)
        line (out, countText (sound.children) + (sound.children == 1 ? " sound in the library was" : " sounds in the library were")
                       + " made from it");

    // Newest first: those are kept when there are too many to show.
    line (out, {});
    line (out, "Names it has had, newest first:");
    const auto names = (int) sound.names.size();
    // Walks back from the end of the list and stops after maximumNames entries. With 45 names and
    // a cap of 40, it shows indices 44 down to 5, and writeMore then reports 5 more.
    for (int i = names - 1; i >= juce::jmax (0, names - maximumNames); --i)
    {
        const auto& name = sound.names[(size_t) i];
        line (out, "    " + name.text + "  (" + dateText (name.firstSeen) + ")");
    }
    writeMore (out, names - maximumNames);

    line (out, {});
    line (out, "Where it came from, newest first:");
    const auto sources = (int) sound.sources.size();
    for (int i = sources - 1; i >= juce::jmax (0, sources - maximumSources); --i)
    {
        const auto& source = sound.sources[(size_t) i];
        // The name the sound had at that source, if any, is quoted after the date; the source's
        // place follows on the next lines from writeWhere.
        line (out, "    " + dateText (source.time) + (source.name.isNotEmpty() ? "  \"" + source.name + "\"" : juce::String()));
        writeWhere (out, source.source);
    }
    writeMore (out, sources - maximumSources);
    return out.toUTF8();
}
} // namespace lumo::librarydetails
