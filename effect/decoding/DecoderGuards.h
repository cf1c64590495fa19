// Checks of an overlay file's bytes for what the image decoder in use
// (Debian 12's stb_image 2.27) mishandles, made before the decoder sees them.
//
// The decoder picks its format from the content, so these do too: a check
// applies to the bytes the decoder would read as that format, whatever the
// file's name. Each one refuses only what no valid file holds (files cut to
// less than half included), so a valid picture decodes exactly as it would
// without them.
//
// Guarantees: pure functions of the bytes, reading only inside them, in time
// linear in their length; they never call the decoder.
// Left to the caller: the size limits (OverlayFileRules.h), the GIF survey,
// and everything the decoder itself refuses.
#pragma once

#include <cstdint>
#include <vector>

// False when the decoder would mishandle these bytes decoded as one still
// picture (any of its formats). Bytes of no format it knows pass: the decoder
// refuses them itself.
bool StillPictureIsSafeToDecode(const std::vector<std::uint8_t>& bytes);

// For bytes the decoder reads as a JPEG: false when a Huffman table segment
// declares more than 256 codes (the decoder writes past its tables), when a
// scan uses a Huffman or quantisation table the file has not defined before
// it (the decoder reads memory never written), and for what would hold the
// decoder for seconds on a few bytes:
// - a frame with a component that no scan codes (for a progressive frame,
//   whose DC no scan codes), a frame without any scan among them;
// - a sequential frame that codes a component in more than one scan,
//   progressive scans that code a bit of a coefficient twice or out of
//   order, or an AC band before its component's DC (the decoder accepts any
//   number of scans in any order; valid files code DC first and each bit
//   once, first scan then refinements);
// - scans that all together walk more than kMaxJpegScanPassesPerBlock times
//   the frame's blocks (JpegGuards.h): the one rule that refuses files the
//   JPEG standard allows, far past what any encoder writes;
// - a sequential or progressive DC scan with less than half the data its
//   blocks take at the least (past its data the decoder decodes zero bits).
// Also false for anything the decoder would refuse while reading segments.
bool JpegIsSafeToDecode(const std::vector<std::uint8_t>& bytes);

// For bytes the decoder reads as a PNG: false when an image data chunk
// claims more bytes than the file has left (the decoder would reserve them,
// up to its memory cap, before finding out). Empty data chunks are dropped
// before (DecoderRewrites.h).
bool PngIsSafeToDecode(const std::vector<std::uint8_t>& bytes);

// For bytes the decoder reads as a BMP: false for a paletted picture whose
// header leaves no room for a palette at all (the decoder reads such a file
// with its whole palette uninitialised), and for pixel data shorter than half
// of what the header claims. Run-length coded pictures come here expanded
// (DecoderRewrites.h), their pixels whole: no rule of their data's length
// holds for every valid one, since codes may skip any part of a picture.
bool BmpIsSafeToDecode(const std::vector<std::uint8_t>& bytes);

// For bytes the decoder may read as a TGA: false for pixel data shorter than
// half of what the header claims at the least (every pixel when plain, one
// packet per 128 pixels when run-length coded).
bool TgaIsSafeToDecode(const std::vector<std::uint8_t>& bytes);
