// The image decoder's memory: every block it allocates, grows and frees goes
// through these three functions.
//
// Three things make this more than malloc:
// - A cap on what the decoder holds at once. A file of a few bytes can claim
//   a picture of gigabytes; past the cap an allocation fails as if memory had
//   run out, which the decoder reports as a failed decode, so one file can't
//   take the host's memory during a show.
// - Every block starts zeroed, the grown part of a grown one too. The decoder
//   reads memory it never wrote on several corrupt files (tables a file never
//   defines, pixels its data doesn't reach); zeros make that read harmless
//   and keep earlier heap contents out of the picture.
// - Blocks grow by doubling. The decoder gathers a PNG's data by growing a
//   block chunk by chunk; with a C runtime whose realloc always moves the
//   block (msvcrt's does for large blocks) that copies the data once per
//   chunk.
// A GIF's frames are composed outside the decoder but in its arena
// (GifComposition.h), so the cap holds them too.
//
// Process-wide, unguarded state like the decoder's own flip setting: decodes
// run on the host's calling thread, one at a time.
#pragma once

#include <cstddef>

// What the decoder may hold at once, every live block counted at its full
// reserved size (doubling included): 2 GiB. The largest animation admitted
// holds its frames (1 GiB), the decoder's 2.25 screens for one frame (at
// most 576 MiB) and, for a frame that restores the previous picture, what
// its rectangle held (at most 256 MiB); the largest still, a 16-bit RGBA PNG
// of 8192 x 8192, holds its inflated data and its 16-bit picture at once
// (1 GiB). A file that claims more fails at once instead of taking the
// host's memory.
constexpr std::size_t kMaxDecoderWorkingBytes = std::size_t{2} << 30;

// Blocks counted against one limit. The decoder's arena is process-wide;
// tests make small ones.
class DecoderArena {
public:
    explicit DecoderArena(std::size_t limitBytes) : limit(limitBytes) {}
    DecoderArena(const DecoderArena&) = delete;
    DecoderArena& operator=(const DecoderArena&) = delete;

    void* Allocate(std::size_t size);
    // As realloc: null block allocates; on failure the old block stays valid.
    void* Reallocate(void* block, std::size_t size);
    void Free(void* block);

    // While set, no block may be grown past maxBytes (new blocks may be any
    // size): a growing block is data the decoder inflates or gathers from a
    // file, and past what the file's picture can need it is no picture.
    void LimitGrowth(std::size_t maxBytes) { growthLimit = maxBytes; }
    void ForgetGrowthLimit() { growthLimit = 0; }

    // Bytes reserved now, and at the most since the last reset.
    std::size_t BytesInUse() const { return inUse; }
    std::size_t PeakBytes() const { return peak; }
    void ResetPeak() { peak = inUse; }

    // Allocations the system itself refused (not the limit), ever: a decode
    // that fails while this grows failed for want of memory, not for what
    // its file holds.
    std::size_t SystemRefusals() const { return systemRefusals; }
    // Allocations and growths that failed, for any reason, ever: a decode
    // that fails while this grows was cut short for want of memory.
    std::size_t Refusals() const { return refusals; }

    // For tests that run the decoder out of memory on small files.
    std::size_t Limit() const { return limit; }
    void SetLimit(std::size_t limitBytes) { limit = limitBytes; }

private:
    void* Reserve(std::size_t size, std::size_t capacity);
    void* Grow(void* block, std::size_t size);
    std::size_t GrownCapacity(std::size_t capacity, std::size_t size) const;
    void* Refused();

    std::size_t limit;
    std::size_t growthLimit = 0;  // 0: none
    std::size_t inUse = 0;
    std::size_t peak = 0;
    std::size_t systemRefusals = 0;
    std::size_t refusals = 0;
};

// The arena of the decoder, limited to kMaxDecoderWorkingBytes, and the three
// functions the decoder is compiled to call.
DecoderArena& TheDecoderArena();
void* DecoderAllocate(std::size_t size);
void* DecoderReallocate(void* block, std::size_t size);
void DecoderFree(void* block);
