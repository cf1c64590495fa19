// Rewrites of a still picture's bytes, in memory, into an equivalent form
// that the image decoder in use (Debian 12's stb_image 2.27) reads right,
// made before the decoder sees them. The file itself is never touched.
//
// - PNG: image data chunks of length 0 are dropped (the decoder copies the
//   first one from a buffer it has not allocated yet; they carry nothing),
//   and a palette of 1 to 255 entries is filled up to 256 with opaque black
//   (the decoder reads an index past the palette from memory never written;
//   black is what other readers show there).
// - BMP: the forms the decoder misreads become forms it reads right
//   (BmpForms.h): header forms, palettes, and bytes before the pixels.
//
// Guarantees: pure functions of the bytes, reading only inside them; bytes
// that are not of the format, or that the decoder would refuse even
// rewritten, are left as they are. May throw std::bad_alloc.
#pragma once

#include <cstdint>
#include <vector>

// What a PNG's header and chunks say, for bounding what its data may
// inflate to.
struct PngLayout {
    bool isPng = false;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint8_t bitDepth = 0;
    std::uint8_t colourType = 0;
    bool interlaced = false;
    std::uint64_t imageDataBytes = 0;  // all image data chunks together
};

// The rewrites above, for bytes of any format; the PNG's layout when they
// hold one.
PngLayout RewriteStillPictureForDecoder(std::vector<std::uint8_t>& bytes);

// Bytes the image data of a PNG of this layout inflates to when valid: a
// filter byte and the packed pixels of every row, of each of the seven
// passes when interlaced. 0 for what is no PNG.
std::uint64_t PngInflatedBytes(const PngLayout& layout);
