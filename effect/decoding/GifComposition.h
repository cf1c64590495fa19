// The frames of a GIF composed as browsers show them, each frame's pixels
// decoded by the image decoder on their own.
//
// The decoder in use (Debian 12's stb_image 2.27) composes an animation
// wrongly: "restore to background" puts back the picture from before the
// frame instead of clearing the frame's rectangle, "restore to previous"
// reads outside its buffer, a frame without a graphic control block takes
// the transparency and delay of the one before it, and the first frame is
// laid on the background colour. So it is handed one frame at a time, as a
// GIF of that frame alone (its rectangle as the screen, its colour table,
// its own control block, its data), and the frames are composed here:
// - the screen starts transparent;
// - each frame's opaque pixels are drawn over what the screen shows, its
//   transparent ones leave it as it is;
// - before the next frame, "restore to background" clears the frame's
//   rectangle to transparent, "restore to previous" puts back what the
//   rectangle held before the frame, and any other disposal keeps it.
//
// Guarantees: reads only inside the bytes given; every block it holds comes
// from the decoder's arena (DecoderMemory.h): the frames, one frame's
// pixels from the decoder, and, while a frame asks to restore the previous
// picture, what its rectangle held. A frame that the decoder refuses ends
// the animation there, as the decoder itself ends it; a frame it can't
// decode for want of memory fails the whole decode.
// Left to the caller: the survey and the limits (OverlayFileRules.h).
#pragma once

#include <cstdint>
#include <vector>

#include "effect/decoding/OverlayDecoding.h"

// At most frameLimit frames of the GIF in bytes, composed, bottom row first,
// with their delays; frameCount counts them. Fails (no pixels) when the
// first frame can't be decoded. frameLimit must be at least 1, and the
// screen within the picture limits (OverlayFileRules.h).
DecodedOverlay ComposeGifFrames(const std::vector<std::uint8_t>& bytes, std::int32_t frameLimit);
