/*
 * Renders components into images for tests, tells whether an image is more than one flat colour,
 * and writes images as PNG files when an environment variable names a folder.
 */
#include "support/Snapshot.h"

namespace lumo::test
{
// jmax keeps a zero-sized component from giving an invalid image; it gets a 1×1 one.
juce::Image renderComponent (juce::Component& component)
{
    // Pages paint on the window's background, not on their own: put that colour behind them.
    juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()), true);
    juce::Graphics g (image);
    g.fillAll (component.getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
    g.drawImageAt (component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f), 0, 0);
    return image;
}

// An invalid image counts as one colour. Every second pixel of every second row is compared
// against the top-left one.
bool showsMoreThanOneColour (const juce::Image& image)
{
    if (! image.isValid())
        return false;
    const auto first = image.getPixelAt (0, 0);
    for (int y = 0; y < image.getHeight(); y += 2)
        for (int x = 0; x < image.getWidth(); x += 2)
            if (image.getPixelAt (x, y) != first)
                return true;
    return false;
}

// A relative folder name is resolved against the working directory. Deleting the old file first
// makes the stream write a fresh file instead of appending to the old one.
void saveScreenshot (const juce::Image& image, const juce::String& name)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("LUMO_SCREENSHOT_DIR", {});
    if (folder.isEmpty() || ! image.isValid())
        return;
    const auto dir = juce::File::getCurrentWorkingDirectory().getChildFile (folder);
    dir.createDirectory();
    const auto file = dir.getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
}
} // namespace lumo::test
