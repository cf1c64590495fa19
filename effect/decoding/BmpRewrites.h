// Rewrites of a BMP's bytes, in memory, into an equivalent form that the
// image decoder in use (Debian 12's stb_image 2.27) reads right, made before
// the decoder sees them. Browsers and editors show every form below; the
// decoder refuses or misreads each as written.
//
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
// - Run-length coding (RLE8, RLE4), which the decoder refuses: the picture is
//   expanded into 32-bit pixels with alpha, rows top first. Every code is
//   followed: runs, absolute runs with their padding, end of line, delta and
//   end of bitmap. Pixels that the codes skip stay transparent, as browsers
//   show them; runs past the end of a row are cut there, codes past the last
//   row are ignored, and data that ends early leaves the rest transparent.
//   Only a picture within the limits (OverlayFileRules.h) is expanded: at
//   most 8192 x 8192 x 4 bytes, as much as the decoder's own picture of it,
//   so both fit the decoder's memory cap many times over.
//
// Guarantees: reads only inside the bytes; bytes that are no BMP, or that the
// decoder would refuse even rewritten, are left as they are (run-length
// pictures stored top row first, which the format forbids, included). May
// throw std::bad_alloc.
#pragma once

#include <cstdint>
#include <vector>

void RewriteBmpForDecoder(std::vector<std::uint8_t>& bytes, std::int32_t maxTextureSide);
