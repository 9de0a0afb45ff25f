/*
 * Decodes PNG data held in memory into a single-channel JUCE image by calling libpng directly.
 * readHeader installs the memory reader and the transforms that bring every format down to one
 * 8-bit grey byte per pixel. readRows then decodes straight into the image's lines. A libpng error
 * jumps back into whichever helper is running, which returns false, and decodeGreyPng then returns
 * an invalid image.
 */
#include "views/GreyPngDecoder.h"

#include <png.h>

#include <cstring>
#include <vector>

namespace lumo
{
namespace
{
    struct MemoryReader
    {
        const unsigned char* data;
        std::size_t size;
        std::size_t position = 0;
    };

    void readFromMemory (png_structp png, png_bytep destination, png_size_t count)
    {
        auto* reader = static_cast<MemoryReader*> (png_get_io_ptr (png));
        // Written as a subtraction rather than position + count so the comparison cannot wrap.
        // position never exceeds size, because it only grows by counts that passed this test.
        if (count > reader->size - reader->position)
            png_error (png, "PNG data ends early");
        std::memcpy (destination, reader->data + reader->position, count);
        reader->position += count;
    }

    // Problems end the decoding quietly: the caller gets no picture, and nothing is printed.
    void stopOnError (png_structp png, png_const_charp) { png_longjmp (png, 1); }
    void ignoreWarning (png_structp, png_const_charp) {}

    // libpng reports errors by longjmp back to the setjmp of the function that called it, so
    // these two hold nothing with a destructor: the jump would skip it.

    /** Reads the header and sets libpng up to deliver one grey byte per pixel. */
    bool readHeader (png_structp png, png_infop info, MemoryReader* reader, int& width, int& height)
    {
        if (setjmp (png_jmpbuf (png)) != 0)
            return false;

        png_set_read_fn (png, reader, readFromMemory);
        png_read_info (png, info);

        const auto colourType = png_get_color_type (png, info);
        // Together these bring any input to 8-bit samples. 16-bit samples are cut to 8, packed 1,
        // 2 and 4-bit samples are spread to a byte each, palettes are expanded to RGB and alpha is
        // removed.
        png_set_strip_16 (png);
        png_set_packing (png);
        if (colourType == PNG_COLOR_TYPE_PALETTE)
            png_set_palette_to_rgb (png);
        if (colourType == PNG_COLOR_TYPE_GRAY)
            png_set_expand_gray_1_2_4_to_8 (png);
        if ((colourType & PNG_COLOR_MASK_ALPHA) != 0)
            png_set_strip_alpha (png);
        // Palette types also carry the colour bit, so expanded palettes reach this conversion too.
        // The -1 weights ask for libpng's defaults, and error action 1 converts without a warning
        // or error.
        if ((colourType & PNG_COLOR_MASK_COLOR) != 0)
            png_set_rgb_to_gray_fixed (png, 1, -1, -1);
        png_set_interlace_handling (png);
        png_read_update_info (png, info);

        width = (int) png_get_image_width (png, info);
        height = (int) png_get_image_height (png, info);
        // Rejects any result the transforms did not bring to exactly one byte per pixel, because
        // each row is decoded into a single-channel image line of width bytes.
        return width > 0 && height > 0 && png_get_rowbytes (png, info) == (png_size_t) width;
    }

    bool readRows (png_structp png, png_bytepp rows)
    {
        if (setjmp (png_jmpbuf (png)) != 0)
            return false;
        png_read_image (png, rows);
        png_read_end (png, nullptr);
        return true;
    }
} // namespace

juce::Image decodeGreyPng (const void* data, std::size_t size)
{
    constexpr std::size_t signatureSize = 8;
    if (data == nullptr || size < signatureSize || png_sig_cmp (static_cast<png_const_bytep> (data), 0, signatureSize) != 0)
        return {};

    auto* png = png_create_read_struct (PNG_LIBPNG_VER_STRING, nullptr, stopOnError, ignoreWarning);
    if (png == nullptr)
        return {};
    auto* info = png_create_info_struct (png);

    MemoryReader reader { static_cast<const unsigned char*> (data), size };
    juce::Image image;
    int width = 0, height = 0;
    if (info != nullptr && readHeader (png, info, &reader, width, height))
    {
        image = juce::Image (juce::Image::SingleChannel, width, height, false, juce::SoftwareImageType());
        bool complete = false;
        {
            // Scoped so the pixel access ends before the image may be reset below. Each row
            // pointer is fetched line by line, so any line stride the image has is respected.
            const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
            std::vector<png_bytep> rows ((size_t) height);
            for (int y = 0; y < height; ++y)
                rows[(size_t) y] = pixels.getLinePointer (y);
            complete = readRows (png, rows.data());
        }
        if (! complete)
            image = {};
    }
    // Reached on every path once the read struct exists, including a failed read and a null info
    // struct.
    png_destroy_read_struct (&png, &info, nullptr);
    return image;
}
} // namespace lumo
