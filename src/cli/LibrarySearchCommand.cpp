// lumo-manager library search: the sounds of the patch library that a text and the filters
// find, in the order asked for, through the library's own search (the one its table uses).

#include "catalogue/NameTables.h"
#include "catalogue/VoiceMode.h"
#include "cli/CommandRun.h"
#include "cli/Commands.h"
#include "cli/Interruption.h"
#include "cli/SoundListing.h"
#include "cli/UserLibrary.h"

#include <optional>

namespace lumo::cli
{
namespace
{
    // Option names, used both when reading the arguments and in the table at the end, so the two
    // cannot differ.
    constexpr const char* marksOption = "--marks";
    constexpr const char* includeHiddenOption = "--include-hidden";
    constexpr const char* categoryOption = "--category";
    constexpr const char* voiceModeOption = "--voice-mode";
    constexpr const char* sourceOption = "--source";
    constexpr const char* sortOption = "--sort";
    constexpr const char* descendingOption = "--descending";
    constexpr const char* limitOption = "--limit";

    /** "Bank fetch" as a word for the command line: "bank-fetch". */
    juce::String asWord (const juce::String& text) { return text.toLowerCase().replaceCharacter (' ', '-'); }

    /** The position of the text among the names (as they are, or as words), or its number; -1
        for neither. */
    int choose (const juce::String& text, const juce::StringArray& names)
    {
        // Names are tried first, as they are or as words, case aside: "Bank fetch" is matched by
        // "bank fetch" and "BANK-FETCH".
        for (int i = 0; i < names.size(); ++i)
            if (text.equalsIgnoreCase (names[i]) || text.equalsIgnoreCase (asWord (names[i])))
                return i;
        // Then a number of at most three digits below the count of names: with 20 names, "14"
        // gives 14, "20" gives -1, and "0014" (four characters) gives -1. A text that is both a
        // name and a number is taken as the name.
        if (text.isNotEmpty() && text.length() <= 3 && text.containsOnly ("0123456789") && text.getIntValue() < names.size())
            return text.getIntValue();
        return -1;
    }

    juce::StringArray voiceModeNames()
    {
        juce::StringArray names;
        // Kept in voiceModes() order, so a number given for --voice-mode is a position in that
        // list.
        for (const auto& mode : voiceModes())
            names.add (mode.text);
        return names;
    }

    /** Words for the values of an option, and what each stands for. */
    template <typename Value>
    struct Choices
    {
        // Each word is paired with its value; the position of a word in words() is the index
        // choose returns, used to look the value up.
        std::vector<std::pair<juce::String, Value>> items;

        juce::StringArray words() const
        {
            juce::StringArray list;
            for (const auto& item : items)
                list.add (item.first);
            return list;
        }
    };

    const Choices<library::SourceKind>& sourceKinds()
    {
        // Built once, on first use, from sourceKindText turned into words, so "Bank fetch" becomes
        // "bank-fetch" and the accepted words follow that text.
        static const auto choices = [] {
            using K = library::SourceKind;
            Choices<K> c;
            for (auto kind : { K::bankFetch, K::backup, K::file, K::commit, K::exportFile, K::addToLibrary, K::editBuffer })
                c.items.push_back ({ asWord (library::sourceKindText (kind)), kind });
            return c;
        }();
        return choices;
    }

    const Choices<library::SortColumn>& sortColumns()
    {
        using C = library::SortColumn;
        // The words are the COLUMN names that --sort accepts.
        static const Choices<C> choices { { { "name", C::name },
                                            { "category", C::category },
                                            { "voice-mode", C::voiceMode },
                                            { "wavetable1", C::wavetable1 },
                                            { "wavetable2", C::wavetable2 },
                                            { "first-seen", C::firstSeen },
                                            { "last-source", C::lastSource },
                                            { "favourite", C::favourite } } };
        return choices;
    }

    const Choices<library::MarkFilter>& markFilters()
    {
        using M = library::MarkFilter;
        // The words accepted by --marks; "any" is listed, and the help names it as the default.
        static const Choices<M> choices { { { "any", M::any }, { "favourite", M::favourite }, { "hidden", M::hidden }, { "neither", M::neither } } };
        return choices;
    }

    class LibrarySearchRun final : public CommandRun
    {
    public:
        using CommandRun::CommandRun;

        void start() override
        {
            // The query starts with its own defaults; only the options given change them.
            library::SoundQuery query;
            query.text = arguments().operands[0];
            // readFilters reports its own wrong usage, so start only returns.
            if (! readFilters (query))
                return;

            // Opened as existing: where there is no library, the search fails, as the description
            // says.
            auto opened = openUserLibrary (LibraryUse::existing);
            if (opened.library == nullptr)
                return fail (ExitStatus::failed, opened.problem);

            // The rows go out as they are read; Ctrl+C stops the listing before the next one.
            const auto listed = listSounds (*opened.library, query, limit, output(), [] { return Interruption::caughtSignal() != 0; });
            if (listed.stopped)
                return cancel();
            if (listed.readError.isNotEmpty())
                return fail (ExitStatus::failed, "The library could not be read: " + listed.readError);

            // count is every match, while listed stops at the limit when one was given.
            const auto total = listed.count;
            // With a limit of 10 and 25 matches this says "25 sounds match; the first 10 are
            // shown."; the library's notice, if any, follows on its own line.
            progress().say (juce::String (total) + (total == 1 ? " sound matches" : " sounds match")
                            + (listed.listed < total ? "; the first " + juce::String (listed.listed) + " are shown." : juce::String ("."))
                            + (opened.notice.isNotEmpty() ? "\n" + opened.notice : juce::String()));
            // The rows already went out during the listing, so success adds no text.
            succeed ({});
        }

    private:
        /** Takes the filters into the query; false when one is wrong (the command has ended). */
        bool readFilters (library::SoundQuery& query)
        {
            // Returns nullopt when the option is absent, the index when the value fits, and -1
            // after reporting wrong usage; -1 cannot be mistaken for a choice because choose only
            // returns an index of zero or above on success.
            const auto chosen = [this] (const char* name, const juce::StringArray& names, const juce::String& what) -> std::optional<int> {
                if (! arguments().has (name))
                    return std::nullopt;
                const auto value = arguments().value (name);
                const auto index = choose (value, names);
                if (index < 0)
                {
                    wrongUsage (juce::String (name) + " takes " + what + ", not \"" + value + "\"");
                    return -1;
                }
                return index;
            };

            const auto oneOf = [] (const juce::StringArray& words) { return "one of " + words.joinIntoString (", "); };
            const auto marks = chosen (marksOption, markFilters().words(), oneOf (markFilters().words()));
            const auto category = chosen (categoryOption, CategoryNames(), "a category's name or number, such as \"Pads\" or 14");
            const auto voiceMode = chosen (voiceModeOption, voiceModeNames(), "a voice mode's name or number, such as \"Wavetable\" or 0");
            const auto source = chosen (sourceOption, sourceKinds().words(), oneOf (sourceKinds().words()));
            const auto sort = chosen (sortOption, sortColumns().words(), oneOf (sortColumns().words()));
            // An absent option (nullopt) never equals -1, so only a value that was reported wrong
            // stops the reading.
            for (const auto& value : { marks, category, voiceMode, source, sort })
                if (value == -1)
                    return false;

            if (arguments().has (limitOption))
            {
                const auto text = arguments().value (limitOption);
                // At most nine digits keeps the number within int: 999,999,999 is below
                // 2,147,483,647. "0" is accepted, and an empty value is refused.
                if (text.isEmpty() || text.length() > 9 || ! text.containsOnly ("0123456789"))
                {
                    wrongUsage (juce::String (limitOption) + " takes a number of sounds, not \"" + text + "\"");
                    return false;
                }
                limit = text.getIntValue();
            }

            // The index is zero or above here, so the cast to size_t is exact.
            if (marks.has_value())
                query.marks = markFilters().items[(size_t) *marks].second;
            // --marks hidden includes the hidden sounds by itself; otherwise they would be left
            // out, as the description says hidden sounds are unless asked for.
            query.includeHidden = arguments().has (includeHiddenOption) || query.marks == library::MarkFilter::hidden;
            // Category and voice mode stay as indexes: positions in CategoryNames() and in
            // voiceModes().
            query.category = category;
            query.voiceMode = voiceMode;
            if (source.has_value())
                query.sourceKind = sourceKinds().items[(size_t) *source].second;
            if (sort.has_value())
                query.sort = sortColumns().items[(size_t) *sort].second;
            // Without --sort the query keeps its default order, and --descending only reverses
            // whichever order is used.
            query.descending = arguments().has (descendingOption);
            return true;
        }

        // Empty unless --limit was given; passed to listSounds as it is.
        std::optional<int> limit;
    };
} // namespace

Command librarySearchCommand()
{
    // One TEXT operand, and none of the options is required; false because the search does not use
    // the link.
    return { "library search",
             "list the sounds of the patch library that a text finds",
             "Lists the sounds of the patch library whose names (now or earlier), category, voice\n"
             "mode or wavetables contain TEXT, upper or lower case alike (\"\" lists every sound),\n"
             "narrowed by the filters, as the library page's search does. Hidden sounds are left out\n"
             "unless asked for. A TEXT that begins with \"-\" goes after \"--\", which ends the options:\n"
             "lumo-manager library search -- -pad. TEXT is UTF-8; other bytes are refused.\n"
             "A KIND of source is bank-fetch, backup, file, commit, export, add-to-library or\n"
             "lumo-edit-buffer; a COLUMN name, category, voice-mode, wavetable1, wavetable2,\n"
             "first-seen, last-source or favourite.\n"
             "One sound per line, its fields separated by tabs: its number, name,\n"
             "category, voice mode, the two wavetables and its marks, each line written as it is\n"
             "read. Standard error says how many match. Where there is no library yet, the search\n"
             "says so and fails, and makes none. Ctrl+C stops the listing at the next line.\n"
             "With --json: \"count\" (all that match) and \"sounds\": for each, \"id\", \"name\",\n"
             "\"category\", \"voiceMode\", \"wavetable1\", \"wavetable2\", \"favourite\", \"hidden\",\n"
             "\"firstSeen\" and \"lastSource\".",
             { { "TEXT", ValueKind::text } },
             { { marksOption, {}, ValueKind::text, "MARK", "any, favourite, hidden or neither (default: any)" },
               { includeHiddenOption, {}, ValueKind::none, {}, "list hidden sounds too" },
               { categoryOption, {}, ValueKind::text, "CATEGORY", "only sounds of this category (its name or number)" },
               { voiceModeOption, {}, ValueKind::text, "MODE", "only sounds of this voice mode (its name or number)" },
               { sourceOption, {}, ValueKind::text, "KIND", "only sounds that came from this kind of source at least once" },
               { sortOption, {}, ValueKind::text, "COLUMN", "the order (default: name)" },
               { descendingOption, {}, ValueKind::none, {}, "the order from its end" },
               { limitOption, {}, ValueKind::text, "N", "at most N sounds" } },
             false,
             [] (CommandContext& context) { return std::make_unique<LibrarySearchRun> (context); } };
}
} // namespace lumo::cli
