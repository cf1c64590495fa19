/*
 * Counts every decoder block against one limit. Reserve checks the limit, takes zeroed memory from
 * calloc with a header in front, and tracks use and peak. Grow moves a block into a larger,
 * usually doubled, reservation only when its capacity is outgrown. Free gives back the full
 * reserved size that the header recorded. One process-wide arena serves the three functions the
 * decoder calls.
 */
#include "effect/decoding/DecoderMemory.h"

#include <cstdlib>
#include <cstring>

namespace {

// In front of every block: what was asked for and what is reserved. Its size
// keeps the block behind it aligned as malloc aligns.
struct alignas(alignof(std::max_align_t)) BlockHeader {
    std::size_t size;
    std::size_t capacity;
};

BlockHeader* HeaderOf(void* block)
{
    return static_cast<BlockHeader*>(block) - 1;
}

}  // namespace

void* DecoderArena::Reserve(std::size_t size, std::size_t capacity)
{
    // Capacity is checked against the limit first, so limit - capacity cannot wrap, and only then
    // is the header added to it.
    const bool fits = capacity <= limit && sizeof(BlockHeader) <= limit - capacity &&
                      capacity + sizeof(BlockHeader) <= limit - inUse;
    if (!fits)
        return nullptr;
    // Large blocks come zeroed from the system for free.
    auto* header = static_cast<BlockHeader*>(std::calloc(1, sizeof(BlockHeader) + capacity));
    if (header == nullptr) {
        systemRefusals += 1;
        return nullptr;
    }
    header->size = size;
    header->capacity = capacity;
    inUse += sizeof(BlockHeader) + capacity;
    if (inUse > peak)
        peak = inUse;
    return header + 1;
}

void* DecoderArena::Allocate(std::size_t size)
{
    void* block = Reserve(size, size);
    return block != nullptr ? block : Refused();
}

void* DecoderArena::Reallocate(void* block, std::size_t size)
{
    if (block == nullptr)
        return Allocate(size);
    void* grown = Grow(block, size);
    return grown != nullptr ? grown : Refused();
}

void* DecoderArena::Grow(void* block, std::size_t size)
{
    BlockHeader* header = HeaderOf(block);
    // Within the reservation nothing moves; only the recorded size changes.
    if (size <= header->capacity) {
        header->size = size;
        return block;
    }
    if (growthLimit != 0 && size > growthLimit)
        return nullptr;
    // Doubling is tried first, and exactly size if the limit refuses that. For example, capacity
    // 64 grown to 100 reserves 128.
    void* grown = Reserve(size, GrownCapacity(header->capacity, size));
    if (grown == nullptr)
        grown = Reserve(size, size);
    if (grown == nullptr)
        return nullptr;
    // Only the old size is copied. The new block's rest stays zeroed from calloc. Both blocks
    // count against the limit until the old one is freed.
    std::memcpy(grown, block, header->size);
    Free(block);
    return grown;
}

// Doubling where the limit allows; else just what was asked for.
std::size_t DecoderArena::GrownCapacity(std::size_t capacity, std::size_t size) const
{
    // A zero here lets size win below.
    std::size_t doubled = capacity <= limit / 2 ? capacity * 2 : 0;
    if (growthLimit != 0 && doubled > growthLimit)
        doubled = growthLimit;
    return doubled > size ? doubled : size;
}

void* DecoderArena::Refused()
{
    refusals += 1;
    return nullptr;
}

void DecoderArena::Free(void* block)
{
    if (block == nullptr)
        return;
    BlockHeader* header = HeaderOf(block);
    // This is the same amount Reserve added for this block.
    inUse -= sizeof(BlockHeader) + header->capacity;
    std::free(header);
}

DecoderArena& TheDecoderArena()
{
    static DecoderArena arena(kMaxDecoderWorkingBytes);
    return arena;
}

void* DecoderAllocate(std::size_t size)
{
    return TheDecoderArena().Allocate(size);
}

void* DecoderReallocate(void* block, std::size_t size)
{
    return TheDecoderArena().Reallocate(block, size);
}

void DecoderFree(void* block)
{
    TheDecoderArena().Free(block);
}
