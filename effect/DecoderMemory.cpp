#include "effect/DecoderMemory.h"

#include <cstdlib>
#include <cstring>

namespace {

// In front of every block: what the decoder asked for and what is reserved.
// Its size keeps the block behind it aligned as malloc aligns.
struct alignas(alignof(std::max_align_t)) BlockHeader {
    std::size_t size;
    std::size_t capacity;
};

std::size_t cap = kMaxDecoderWorkingBytes;
std::size_t bytesInUse = 0;
std::size_t peakBytes = 0;

BlockHeader* HeaderOf(void* block)
{
    return static_cast<BlockHeader*>(block) - 1;
}

bool CanReserve(std::size_t capacity)
{
    if (bytesInUse > cap || cap - bytesInUse < sizeof(BlockHeader))
        return false;
    return capacity <= cap - bytesInUse - sizeof(BlockHeader);
}

void* Reserve(std::size_t size, std::size_t capacity)
{
    if (!CanReserve(capacity))
        return nullptr;
    // Large blocks come zeroed from the system for free.
    auto* header = static_cast<BlockHeader*>(std::calloc(1, sizeof(BlockHeader) + capacity));
    if (header == nullptr)
        return nullptr;
    header->size = size;
    header->capacity = capacity;
    bytesInUse += sizeof(BlockHeader) + capacity;
    if (bytesInUse > peakBytes)
        peakBytes = bytesInUse;
    return header + 1;
}

}  // namespace

void* DecoderAllocate(std::size_t size)
{
    return Reserve(size, size);
}

void* DecoderReallocate(void* block, std::size_t size)
{
    if (block == nullptr)
        return DecoderAllocate(size);
    BlockHeader* header = HeaderOf(block);
    if (size <= header->capacity) {
        header->size = size;
        return block;
    }
    // Doubling where the cap allows, else just what was asked for.
    const std::size_t doubled = header->capacity <= kMaxDecoderWorkingBytes / 2 ? header->capacity * 2 : size;
    void* grown = Reserve(size, doubled > size ? doubled : size);
    if (grown == nullptr && doubled > size)
        grown = Reserve(size, size);
    if (grown == nullptr)
        return nullptr;
    std::memcpy(grown, block, header->size);
    DecoderFree(block);
    return grown;
}

void DecoderFree(void* block)
{
    if (block == nullptr)
        return;
    BlockHeader* header = HeaderOf(block);
    bytesInUse -= sizeof(BlockHeader) + header->capacity;
    std::free(header);
}

void SetDecoderMemoryCap(std::size_t bytes)
{
    cap = bytes < kMaxDecoderWorkingBytes ? bytes : kMaxDecoderWorkingBytes;
}

std::size_t DecoderBytesInUse()
{
    return bytesInUse;
}

std::size_t DecoderPeakBytes()
{
    return peakBytes;
}

void ResetDecoderPeak()
{
    peakBytes = bytesInUse;
}
