// The BMP forms that the image decoder in use (Debian 12's stb_image 2.27)
// refuses or misreads as written, though browsers and editors show them:
// rewritten in memory into a form it reads right, or, for run-length coding,
// which it does not read at all, decoded here.
//
// Rewrites, made before the decoder sees the bytes:
// - Header forms: the oldest (12 bytes, 3-byte palette entries) becomes the
//   common 40-byte form with 4-byte entries (the decoder takes four entries
//   fewer than the file holds); the OS/2 2.x forms (16 and 64 bytes) and the
//   52- and 56-byte forms with colour masks become the 40-byte form, or the
//   108-byte form where the masks are used (the decoder knows neither 16, 52
//   nor 64, and reads a 56-byte header's masks from the bytes after it).
// - Palettes: filled up to the entries the depth can index with opaque black
//   (the decoder reads an index past its palette from memory never written;
//   black is what other readers show there).
// - Bytes between the palette (or the headers) and the pixels are dropped:
//   the decoder counts them as palette entries, and refuses more than 256, or
//   refuses them outright in a picture without a palette.
//
// Run-length coding (RLE8, RLE4): every code as the format says, runs,
// absolute runs with their padding, end of line, delta and end of bitmap.
// Pixels that the codes skip stay transparent, as browsers show them; runs
// past the end of a row are cut there, codes past the last row are ignored,
// and data that ends early leaves the rest transparent. The pixels come
// straight from the codes into the decoder's memory, rows bottom first: a
// file of a few bytes may claim the largest picture (a valid one may skip
// every pixel), and then costs no more than its pixels, untouched where
// skipped.
//
// Guarantees: reads only inside the bytes; a rewrite leaves bytes that are no
// BMP, or that the decoder would refuse even rewritten, as they are (may
// throw std::bad_alloc); a decode gives a picture within the limits
// (OverlayFileRules.h) or nothing.
#pragma once

#include <cstdint>
#include <vector>

void RewriteBmpForDecoder(std::vector<std::uint8_t>& bytes);

// True for the bytes of a BMP that says it is run-length coded, in a header
// form the rewrite leaves (40, 108 or 124 bytes): the decoder would refuse
// them, so they go to DecodeRunLengthBmp instead.
bool IsRunLengthBmp(const std::vector<std::uint8_t>& bytes);

struct RunLengthPicture {
    unsigned char* pixels = nullptr;  // RGBA, rows bottom first, from DecoderAllocate; null on failure
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// The picture of a run-length coded BMP, rewritten first. Nothing for rows
// stored top first (the format forbids them with this coding), a depth
// other than the coding's (8 bits for RLE8, 4 for RLE4), no palette, no data
// at all, a picture past the limits for maxTextureSide, or no memory left
// under the decoder's cap.
RunLengthPicture DecodeRunLengthBmp(const std::vector<std::uint8_t>& bytes, std::int32_t maxTextureSide);
