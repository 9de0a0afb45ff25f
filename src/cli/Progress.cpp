#include "cli/Progress.h"

#include "cli/Output.h"
#include "cli/Terminal.h"

#include <cmath>

namespace lumo::cli
{
namespace
{
    constexpr int barWidth = 24;
    constexpr const char* clearToEndOfLine = "\x1b[K";

    juce::String withNote (const juce::String& stage, const juce::String& note, const juce::String& detail)
    {
        juce::StringArray extra;
        extra.add (note);
        extra.add (detail);
        extra.removeEmptyStrings();
        return extra.isEmpty() ? stage : stage + " (" + extra.joinIntoString ("; ") + ")";
    }
} // namespace

Progress::Progress (Style s, std::FILE* out) : style (s), stream (out) {}

Progress::~Progress() { end(); }

Progress::Style Progress::styleForStandardError()
{
    return terminal::standardErrorIsTerminal() ? Style::bar : Style::lines;
}

void Progress::show (double fraction, const juce::String& stage, const juce::String& note, const juce::String& detail)
{
    fraction = juce::jlimit (0.0, 1.0, fraction);
    if (style == Style::bar)
    {
        const auto filled = (int) std::floor (fraction * barWidth);
        const auto bar = "[" + juce::String::repeatedString ("#", filled) + juce::String::repeatedString (" ", barWidth - filled) + "] ";
        const auto percent = juce::String (juce::roundToInt (std::floor (fraction * 100.0))).paddedLeft (' ', 3) + "%  ";
        return draw (bar + percent + withNote (stage, note, detail));
    }

    // A line for each tenth of the way, and whenever the note changes; the first stage always.
    const auto tenth = (int) std::floor (fraction * 10.0);
    if (tenth == lastTenth && note == lastNote && lastStage.isNotEmpty())
        return;
    lastTenth = tenth;
    lastNote = note;
    lastStage = stage;
    writeText (stream, withNote (stage, note, detail) + "\n");
}

void Progress::say (const juce::String& line)
{
    end();
    writeText (stream, line + "\n");
}

void Progress::draw (const juce::String& line)
{
    // One column short of the width: a terminal that wraps at the last column would push the
    // bar down a line at every redraw.
    const auto fitted = line.substring (0, juce::jmax (10, terminal::columns (stream) - 1));
    writeText (stream, "\r" + fitted + clearToEndOfLine);
    barShown = true;
}

void Progress::end()
{
    if (barShown)
        writeText (stream, juce::String ("\r") + clearToEndOfLine);
    barShown = false;
}
} // namespace lumo::cli
