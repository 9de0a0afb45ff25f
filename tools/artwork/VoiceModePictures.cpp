// Draws the five voice-mode pictures of the patch page (480 x 128 PNG each): block diagrams of
// how the oscillators, filters and amplifier of one voice are wired in each voice mode.
//   lumo_draw_voice_modes <output folder>

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace
{
// Each picture is 480 by 128 pixels, and the caption strip is measured up from the bottom edge.
constexpr int width = 480;
constexpr int height = 128;

const juce::Colour background { 0xFF263238 };
const juce::Colour oscillatorColour { 0xFF4FC3F7 };
const juce::Colour hypersawColour { 0xFFFFB74D };
const juce::Colour filterColour { 0xFF81C784 };
const juce::Colour ampColour { 0xFFE57373 };
const juce::Colour effectsColour { 0xFFBA68C8 };
const juce::Colour wireColour { 0xFFB0BEC5 };

// One labelled box of the diagram. Wires attach to the midpoints of its left and right edges.
struct Block
{
    juce::Rectangle<float> area;
    juce::String text;
    juce::Colour colour;
};

// Draws a fill of the block's colour at 22% alpha, then a full-colour outline. The label is fitted
// inside the area inset by 3 px and may wrap onto two lines.
void drawBlock (juce::Graphics& g, const Block& block)
{
    g.setColour (block.colour.withAlpha (0.22f));
    g.fillRoundedRectangle (block.area, 5.0f);
    g.setColour (block.colour);
    g.drawRoundedRectangle (block.area, 5.0f, 1.6f);
    g.setFont (juce::Font (11.5f, juce::Font::bold));
    g.drawFittedText (block.text, block.area.toNearestInt().reduced (3), juce::Justification::centred, 2);
}

// The curve's two control points share the horizontal midpoint, so the wire leaves and arrives
// level. From (376, 60) to (404, 60) it is straight, and from (128, 40) to (160, 70) it bends
// around x = 144. The arrowhead always points right, so `to` is expected to lie right of `from`.
void drawWire (juce::Graphics& g, juce::Point<float> from, juce::Point<float> to)
{
    g.setColour (wireColour);
    juce::Path path;
    const auto midX = (from.x + to.x) * 0.5f;
    path.startNewSubPath (from);
    path.cubicTo ({ midX, from.y }, { midX, to.y }, to);
    g.strokePath (path, juce::PathStrokeType (1.4f));
    juce::Path head;
    head.addTriangle (to, to.translated (-6.0f, -3.5f), to.translated (-6.0f, 3.5f));
    g.fillPath (head);
}

juce::Point<float> outOf (const Block& b) { return { b.area.getRight(), b.area.getCentreY() }; }
juce::Point<float> into (const Block& b) { return { b.area.getX(), b.area.getCentreY() }; }

void connect (juce::Graphics& g, const Block& from, const Block& to) { drawWire (g, outOf (from), into (to)); }

/** A small sawtooth drawn in a block, for the hypersaw's stacked oscillators. */
void drawSaws (juce::Graphics& g, juce::Rectangle<float> area, int count)
{
    g.setColour (hypersawColour);
    const auto step = area.getWidth() / (float) count;
    for (int i = 0; i < count; ++i)
    {
        juce::Path saw;
        const auto x = area.getX() + step * (float) i + 2.0f;
        // Every odd-numbered saw sits 2 px lower, so the six saws look stacked rather than lined
        // up.
        const auto y = area.getY() + (float) (i % 2) * 2.0f;
        saw.startNewSubPath (x, y + 10.0f);
        saw.lineTo (x + step - 5.0f, y);
        saw.lineTo (x + step - 5.0f, y + 10.0f);
        g.strokePath (saw, juce::PathStrokeType (1.2f));
    }
}

void drawCaption (juce::Graphics& g, const juce::String& text)
{
    g.setColour (juce::Colours::white.withAlpha (0.85f));
    g.setFont (juce::Font (12.0f));
    // The caption sits in the bottom 18 px, right-aligned with 8 px margins. The two-row layouts
    // end at y = 104, clear of it.
    g.drawText (text, 8, height - 18, width - 16, 16, juce::Justification::centredRight);
}

/** One voice path: sources, then filters, then the amplifier; returns the amplifier block. */
struct Row
{
    float top, rowHeight;
};

Block source (float x, float y, float w, float h, const juce::String& text, juce::Colour colour)
{
    return { { x, y, w, h }, text, colour };
}

// Modes 0 to 3 each have their own layout. Any other value draws the dual hypersaw.
juce::Image picture (int mode)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    g.fillAll (background);

    // Both voice paths of the dual modes wire their amplifiers into this one block at (404, 60).
    const Block effects { { 404.0f, 40.0f, 66.0f, 40.0f }, "Effects", effectsColour };

    // Takes y, the top of one voice row, and h, its height. With h = 46 each stacked block is 21.6
    // px high, and the second starts at y + 24.4, leaving a 2.8 px gap.
    auto voicePath = [&] (float y, float h, bool hypersaw, bool dualFilters, const juce::String& voiceName) {
        std::vector<Block> sources;
        if (hypersaw)
        {
            // The hypersaw block gets no text, because drawBlock would centre it over the saws.
            // Its label is drawn below them at 133 instead.
            sources.push_back (source (10.0f, y, 118.0f, h * 0.62f, {}, hypersawColour));
            sources.push_back (source (10.0f, y + h * 0.68f, 118.0f, h * 0.32f, "Sub Osc", oscillatorColour));
        }
        else
        {
            sources.push_back (source (10.0f, y, 118.0f, h * 0.47f, "Osc Group 1", oscillatorColour));
            sources.push_back (source (10.0f, y + h * 0.53f, 118.0f, h * 0.47f, "Osc Group 2", oscillatorColour));
        }

        std::vector<Block> filters;
        if (dualFilters)
        {
            filters.push_back ({ { 160.0f, y, 100.0f, h * 0.47f }, "Filter 1", filterColour });
            filters.push_back ({ { 160.0f, y + h * 0.53f, 100.0f, h * 0.47f }, "Filter 2", filterColour });
        }
        else
        {
            filters.push_back ({ { 160.0f, y + h * 0.2f, 100.0f, h * 0.6f }, "Filter 1", filterColour });
        }

        // The label is "Amplifier" when voiceName is empty, otherwise "Amp A", "Amp B" and so on.
        const Block amp { { 290.0f, y + h * 0.2f, 86.0f, h * 0.6f }, voiceName.isEmpty() ? "Amplifier" : "Amp " + voiceName, ampColour };

        for (auto& s : sources)
            drawBlock (g, s);
        if (hypersaw)
        {
            g.setColour (hypersawColour);
            g.setFont (juce::Font (11.0f, juce::Font::bold));
            g.drawText ("Hypersaw x6", sources[0].area.withTrimmedTop (sources[0].area.getHeight() * 0.5f).toNearestInt(),
                        juce::Justification::centred);
            // The area reduced by (8, 4) leaves a strip 102 px wide and 12 px high. Six saws give
            // a step of 17 px each.
            drawSaws (g, sources[0].area.reduced (8.0f, 4.0f).withHeight (12.0f), 6);
        }
        for (auto& f : filters)
            drawBlock (g, f);
        drawBlock (g, amp);

        // Every source feeds every filter, so the dual-filter mode draws four crossing wires into
        // the two filters.
        for (auto& s : sources)
            for (auto& f : filters)
                connect (g, s, f);
        for (auto& f : filters)
            connect (g, f, amp);
        connect (g, amp, effects);
    };

    switch (mode)
    {
        case 0: // one voice: both oscillator groups through one filter
            voicePath (14.0f, 88.0f, false, false, {});
            drawCaption (g, "Wavetable: one voice, 2 oscillator groups");
            break;
        // The two rows span 6–52 and 58–104, while single-voice modes use one row from 14 to 102.
        case 1: // two detuned voices
            voicePath (6.0f, 46.0f, false, false, "A");
            voicePath (58.0f, 46.0f, false, false, "B");
            drawCaption (g, "Dual Mode: two detuned voices per note");
            break;
        case 2: // one voice, two filters in parallel
            voicePath (14.0f, 88.0f, false, true, {});
            drawCaption (g, "Dual Filters: two filters in parallel, balanced");
            break;
        case 3: // six stacked saws
            voicePath (14.0f, 88.0f, true, false, {});
            drawCaption (g, "Hypersaw: six stacked sawtooths");
            break;
        default: // twelve saws in two detuned voices
            voicePath (6.0f, 46.0f, true, false, "A");
            voicePath (58.0f, 46.0f, true, false, "B");
            drawCaption (g, "Dual Mode Hypersaw: twelve sawtooths");
            break;
    }

    // The effects block is drawn once, after every voice path, so it sits above the wire ends of
    // both amplifiers.
    drawBlock (g, effects);
    return image;
}
} // namespace

int main (int argc, char** argv)
{
    // Returns exit code 2 for wrong usage and 1 when a file cannot be written.
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }

    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    folder.createDirectory();

    // The order of these names matches the mode numbers handled by picture().
    const char* names[] = { "ModeSpriteSingleModeWave.png", "ModeSpriteDualModeWave.png", "ModeSpriteDualFilters.png",
                            "ModeSpriteSingleHypersaw.png", "ModeSpriteDualHypersaw.png" };
    for (int mode = 0; mode < 5; ++mode)
    {
        const auto file = folder.getChildFile (names[mode]);
        // JUCE's FileOutputStream appends to an existing file. The old picture is deleted first so
        // the new PNG replaces it instead of following it.
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;
        // The open failure is checked first, so no picture is rendered for a file that cannot be
        // written. The first failure stops the run, leaving any later modes undrawn.
        if (out.failedToOpen() || ! png.writeImageToStream (picture (mode), out))
        {
            std::fprintf (stderr, "cannot write %s\n", file.getFullPathName().toRawUTF8());
            return 1;
        }
    }
    return 0;
}
