#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>

namespace lumo
{
/** Decodes a PNG into a one-byte-per-pixel image (juce::Image::SingleChannel): grey pictures
    stay a third of the size JUCE's own loader makes of them (RGB), and need no colour
    conversion, which makes decoding a large one several times faster. Colour pictures are
    turned grey; alpha is dropped. Returns an invalid image when the data is not a PNG. */
juce::Image decodeGreyPng (const void* data, std::size_t size);
} // namespace lumo
