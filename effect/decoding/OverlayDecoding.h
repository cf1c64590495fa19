// Turning the bytes of an overlay file into RGBA pixels, bottom row first,
// apart from OpenGL: the size limits, the GIF survey and the decoder, called
// exactly as the effect loads its overlays.
//
// Guarantees: whatever the bytes hold, a decode either gives pixels within
// the picture limits (OverlayFileRules.h) or fails, reading only inside the
// bytes given and holding at most the decoder's memory cap (DecoderMemory.h).
// The decoder's flip is on only during the call. Left to the caller: reading
// the file, the textures, and the log lines.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "effect/decoding/OverlayFileRules.h"

struct DecodedPixelsFree {
    void operator()(unsigned char* pixels) const;
};
using DecodedPixels = std::unique_ptr<unsigned char, DecodedPixelsFree>;

struct DecodedOverlay {
    DecodedPixels pixels;  // frames of width x height x 4 bytes, one after another; null on failure
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t frameCount = 0;          // GIF frames; 0 for a still picture
    std::vector<std::int32_t> delaysMs;  // one per GIF frame, 0 for a frame without any; empty for a still
    // On failure: true when the system ran out of memory during the decode,
    // so the failure says nothing about the file and may pass.
    bool outOfSystemMemory = false;
};

// The first picture of a PNG, JPEG, BMP, TGA or GIF file, whatever its name
// says: of a GIF, its first frame as DecodeAnimatedGif composes it, held to
// the animation's limits. The bytes are rewritten in place first
// (DecoderRewrites.h); a run-length coded BMP, which the decoder does not
// read, is decoded on its own (BmpForms.h).
// gifBudgetBytes: as GifFitsBudget's budget.
DecodedOverlay DecodeStillPicture(std::vector<std::uint8_t>& bytes, std::int32_t maxTextureSide,
                                  std::uint64_t gifBudgetBytes = kMaxGifDecodedBytes);

// Every frame of a GIF, composed as browsers show them (GifComposition.h),
// with its delay, once the survey has found the animation within the limits
// (OverlayFileRules.h).
DecodedOverlay DecodeAnimatedGif(const std::vector<std::uint8_t>& bytes, std::int32_t maxTextureSide,
                                 std::uint64_t gifBudgetBytes = kMaxGifDecodedBytes);
