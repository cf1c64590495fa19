// libFuzzer target: one input is one overlay file, decoded as the
// effect decodes it, both as a still picture and as an animated GIF (each on
// a copy, since both rewrite the bytes).
//
// Beyond the sanitizers' own reports, an input fails when a decode gives
// pixels outside the picture limits or leaves decoder memory behind.
//
// Files given as arguments are run once each (the regression corpus);
// scripts/fuzz.sh runs it as a fuzzer.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "effect/decoding/DecoderMemory.h"
#include "effect/decoding/OverlayDecoding.h"
#include "effect/decoding/OverlayFileRules.h"

namespace {

// The effect's decode path, limits scaled down: under the sanitizers and the
// fuzzer's coverage the decoder runs 5 to 20 times slower than in the
// plug-in, and the largest pictures and animations admitted would take
// seconds each. A 1024 texture side and a 16 MiB animation budget keep every
// input well within a long run's 2-second timeout; the code paths are the
// same, only their loops are shorter. The full-size costs are the
// benchmark's.
constexpr std::int32_t kMaxTextureSide = 1024;
constexpr std::uint64_t kGifBudgetBytes = std::uint64_t{16} << 20;

void CheckDecoded(const DecodedOverlay& decoded)
{
    if (!decoded.pixels)
        return;
    if (!PictureWithinLimits(decoded.width, decoded.height, kMaxTextureSide))
        std::abort();
    if (!decoded.delaysMs.empty() && decoded.delaysMs.size() != static_cast<std::size_t>(decoded.frameCount))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > static_cast<std::size_t>(kMaxOverlayFileBytes))
        return 0;
    // Each path rewrites its own copy.
    std::vector<std::uint8_t> still(data, data + size);
    std::vector<std::uint8_t> animation(data, data + size);
    CheckDecoded(DecodeStillPicture(still, kMaxTextureSide, kGifBudgetBytes));
    CheckDecoded(DecodeAnimatedGif(animation, kMaxTextureSide, kGifBudgetBytes));
    if (TheDecoderArena().BytesInUse() != 0)
        std::abort();
    return 0;
}
