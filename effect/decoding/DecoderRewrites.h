// Rewrites of a still picture's bytes, in memory, into an equivalent form
// that the image decoder in use (Debian 12's stb_image 2.27) reads right,
// made before the decoder sees them. The file itself is never touched.
//
// - PNG: image data chunks of length 0 are dropped (the decoder copies the
//   first one from a buffer it has not allocated yet; they carry nothing),
//   and a palette of fewer than 256 entries is filled up with opaque black
//   (the decoder reads an index past the palette from memory never written;
//   black is what other readers show there).
// - BMP: a paletted picture gets its palette filled up to the entries its
//   depth can index, with black, for the same reason; and the oldest header
//   form (12 bytes, with 3-byte palette entries) becomes the common 40-byte
//   form with 4-byte entries, which the decoder reads right: with the old
//   form it takes four entries fewer than the file holds.
//
// Guarantees: pure functions of the bytes, reading only inside them; bytes
// that are not of the format, or that the decoder would refuse anyway, are
// left as they are.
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
