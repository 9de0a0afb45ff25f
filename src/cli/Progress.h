#pragma once

#include <juce_core/juce_core.h>

#include <cstdio>

namespace lumo::cli
{
/** Progress on standard error. On a terminal one line is redrawn in place, with a bar; into a
    file or a pipe go plain lines, one for every tenth of the way and for every change of the
    note, so that a log stays short. */
class Progress
{
public:
    enum class Style
    {
        bar,
        lines
    };

    explicit Progress (Style style, std::FILE* stream = stderr);
    ~Progress();

    /** The bar for a terminal on standard error, lines otherwise. */
    static Style styleForStandardError();

    /** fraction 0..1; `stage` says what is being done, `note` anything to add (may be empty).
        `detail` (may be empty) goes beside them, but what changes all the time (the time left,
        the kilobytes sent) draws no line of its own in a log: only with the next tenth or note. */
    void show (double fraction, const juce::String& stage, const juce::String& note, const juce::String& detail = {});

    /** A step without a fraction ("Sending 128 patches to Bank B"). */
    void say (const juce::String& line);

    /** Clears the bar, so that what comes next starts on a line of its own. */
    void end();

private:
    void draw (const juce::String& line);

    Style style;
    std::FILE* stream;
    bool barShown = false;
    int lastTenth = -1;
    juce::String lastStage, lastNote;
};
} // namespace lumo::cli
