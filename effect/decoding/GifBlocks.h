// A GIF's blocks, read as the image decoder in use (Debian 12's stb_image
// 2.27) reads them: the logical screen, then each image block with its own
// graphic control block, up to the first block where the decoder stops, or
// an image block that it refuses before it decodes a pixel of it. The survey
// (OverlayFileRules.h) counts what this reads, and the composition
// (GifComposition.h) decodes it, so both see the same frames.
//
// Guarantees: reads only inside the bytes given, whatever they hold, in one
// pass and in time linear in their length; past the end every byte reads as
// 0, as the decoder's memory reader gives it. Never calls the decoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "effect/decoding/ByteCursor.h"

// What becomes of a frame's rectangle before the next frame is drawn.
// Browsers read disposal 4 as 3 (some writers set that bit for it) and
// 5 to 7, which mean nothing, as 0.
enum class GifDisposal {
    Keep,             // 0 and 1: the frame stays under the next one
    Clear,            // 2: "restore to background", transparent
    RestorePrevious,  // 3: what was there before the frame
};

// Bytes of the file as the decoder reads them, from start up to end: the
// span may run past the end of the file, where it reads as zeros.
struct GifSpan {
    std::size_t start = 0;
    std::size_t end = 0;
};

struct GifScreen {
    bool isGif = false;  // the "GIF87a" / "GIF89a" signature
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint8_t tableFlags = 0;  // the global colour table's flag and size bits, 0 without one
    GifSpan globalTable;
};

struct GifImage {
    // The frame's rectangle, within the screen; it may be empty.
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint8_t descriptorFlags = 0;  // local colour table, interlacing
    GifSpan localTable;                // empty without one
    GifSpan data;                      // the LZW code size, the data sub-blocks and their terminator
    // From the image's own graphic control block (the last one before it,
    // after the image before it): an image without one is opaque, has no
    // delay and is kept.
    bool hasControl = false;
    bool transparent = false;
    std::uint8_t transparentIndex = 0;
    std::int32_t delayMs = 0;
    GifDisposal disposal = GifDisposal::Keep;
};

class GifBlockReader {
public:
    // Reads the signature and the screen; bytes must outlive the reader.
    explicit GifBlockReader(const std::vector<std::uint8_t>& bytes);

    const GifScreen& Screen() const { return screen; }

    // The next image block that the decoder accepts, with its own control
    // block. False, from then on, at the trailer, at any other block type,
    // at the end of the bytes, and at an image that lies outside the screen,
    // has no colour table, has an LZW code size above 12, or starts with a
    // code other than "clear" or "end": the decoder ends the animation
    // there, and fails on the first image.
    bool NextImage(GifImage& image);

private:
    void ReadControlExtension();
    void SkipExtension();
    bool ReadImage(GifImage& image);
    bool FirstCodeAccepted(std::uint8_t codeSize);
    GifSpan Table(std::uint8_t flags);
    void SkipSubBlocks();

    ByteCursor cursor;
    GifScreen screen;
    GifImage control;  // the control fields for the next image
    bool ended = false;
};
