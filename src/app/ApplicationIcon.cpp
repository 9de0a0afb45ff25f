#include "app/ApplicationIcon.h"

#include <LumoResources.h>

namespace lumo
{
juce::Image makeApplicationIcon (int size)
{
    juce::Image icon (juce::Image::ARGB, size, size, true);
    auto drawing = juce::Drawable::createFromImageData (LumoResources::lumomanager_svg, LumoResources::lumomanager_svgSize);

    if (drawing == nullptr)
        return icon;

    // Fit the SVG's whole canvas, not just its shapes: the margin around the tile is part of
    // the picture, as it is in the icon theme sizes.
    auto* composite = dynamic_cast<juce::DrawableComposite*> (drawing.get());
    auto canvas = composite != nullptr ? composite->getContentArea() : drawing->getDrawableBounds();

    juce::Graphics g (icon);
    drawing->draw (g, 1.0f, juce::RectanglePlacement (juce::RectanglePlacement::centred)
                                .getTransformToFit (canvas, icon.getBounds().toFloat()));
    return icon;
}
} // namespace lumo
