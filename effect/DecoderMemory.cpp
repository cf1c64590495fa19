#include "effect/DecoderMemory.h"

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
    const bool fits = capacity <= limit && sizeof(BlockHeader) <= limit - capacity &&
                      capacity + sizeof(BlockHeader) <= limit - inUse;
    if (!fits)
        return nullptr;
    // Large blocks come zeroed from the system for free.
    auto* header = static_cast<BlockHeader*>(std::calloc(1, sizeof(BlockHeader) + capacity));
    if (header == nullptr)
        return nullptr;
    header->size = size;
    header->capacity = capacity;
    inUse += sizeof(BlockHeader) + capacity;
    if (inUse > peak)
        peak = inUse;
    return header + 1;
}

void* DecoderArena::Allocate(std::size_t size)
{
    return Reserve(size, size);
}

void* DecoderArena::Reallocate(void* block, std::size_t size)
{
    if (block == nullptr)
        return Allocate(size);
    BlockHeader* header = HeaderOf(block);
    if (size <= header->capacity) {
        header->size = size;
        return block;
    }
    // Doubling where the limit allows, else just what was asked for.
    const std::size_t doubled = header->capacity <= limit / 2 ? header->capacity * 2 : 0;
    void* grown = doubled > size ? Reserve(size, doubled) : nullptr;
    if (grown == nullptr)
        grown = Reserve(size, size);
    if (grown == nullptr)
        return nullptr;
    std::memcpy(grown, block, header->size);
    Free(block);
    return grown;
}

void DecoderArena::Free(void* block)
{
    if (block == nullptr)
        return;
    BlockHeader* header = HeaderOf(block);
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
