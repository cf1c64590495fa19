// The decisions behind loading a user overlay file, apart from decoding and
// OpenGL: which decoder a file name goes to, how large a picture may be, and
// what an animated GIF holds before it is decoded.
//
// Guarantees: pure functions of their arguments; the GIF survey reads only
// inside the bytes it is given, whatever they hold.
// Left to the caller: opening and decoding the file, asking OpenGL for its
// largest texture side, and logging.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Only a name ending in ".gif", in any letter case, is read as an animation;
// every other name (no dot at all included) is decoded as one still picture.
enum class OverlayFileKind { StillPicture, AnimatedGif };

// The extension is the text from the last '.' to the end, dot included, with
// A-Z lower-cased; the animated path takes exactly ".gif". path must not be
// null.
OverlayFileKind OverlayFileKindOf(const char* path);

// The limits below admit every picture users have and bound what one file can
// cost: a load runs inside a frame of the show, so a large picture delays that
// frame, but no file may take the host's memory or hold it for far longer
// than a valid picture of the sizes admitted.
//
// A side: what the largest textures of today's drivers hold (the decoder's
// compile-time limit is the same figure), and never more than the context's
// own maximum.
constexpr std::int32_t kMaxOverlaySide = 16384;
// Pixels of one picture (a still, or the screen of a GIF): 8192 x 8192, so
// 256 MiB as RGBA. Cameras and phones write 12 to 61 Mpx (9504 x 6336 is
// 60.2 Mpx); a picture that claims more is no photograph.
constexpr std::int64_t kMaxOverlayPixels = std::int64_t{8192} * 8192;
// Decoded RGBA bytes of a GIF, all frames together: 1 GiB, a minute and more
// of screencast (640 x 421 at 783 frames is 805 MiB). The textures take as
// much again.
constexpr std::uint64_t kMaxGifDecodedBytes = std::uint64_t{1} << 30;
// What each GIF frame is charged at the least against kMaxGifDecodedBytes:
// every frame costs a texture and a pass of the decoder whatever its size,
// so 16,384 frames at the most, which keeps an animation of tiny frames
// within the time of the largest one admitted.
constexpr std::uint64_t kMinGifFrameCharge = std::uint64_t{64} << 10;
// The largest overlay file that is read at all.
constexpr std::int64_t kMaxOverlayFileBytes = std::int64_t{256} << 20;

// True when a width x height picture may be decoded and become a texture:
// both sides at least 1 and at most the smaller of maxTextureSide and
// kMaxOverlaySide, and at most kMaxOverlayPixels in all.
bool PictureWithinLimits(std::int32_t width, std::int32_t height, std::int32_t maxTextureSide);

// What a GIF's block structure says, read as the decoder reads it.
struct GifSurvey {
    bool isGif = false;            // the "GIF87a" / "GIF89a" signature
    std::int32_t width = 0;        // logical screen, the size of every frame
    std::int32_t height = 0;
    std::int32_t frameCount = 0;   // image blocks the decoder accepts (GifBlocks.h)
};

// Reads the GIF held in bytes once and counts the image blocks that the
// decoder accepts, stopping where it would stop at the latest: an image it
// refuses before decoding a pixel (outside the screen, without a colour
// table, with an LZW code size above 12 or a first code that doesn't clear)
// ends the animation there, and is no frame.
GifSurvey SurveyGif(const std::vector<std::uint8_t>& bytes);

// True when the surveyed animation may be decoded: it has at least one
// frame, its screen is within the picture limits (as PictureWithinLimits) and
// all frames together, each charged at least kMinGifFrameCharge, stay within
// kMaxGifDecodedBytes. An animation without a frame has nothing to show.
// budgetBytes is kMaxGifDecodedBytes but where a test harness scales the
// limits down.
bool GifFitsBudget(const GifSurvey& survey, std::int32_t maxTextureSide,
                   std::uint64_t budgetBytes = kMaxGifDecodedBytes);
