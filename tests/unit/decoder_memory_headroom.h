// For tests that run the image decoder out of memory on small files.
#pragma once

#include <cstddef>

#include "effect/decoding/DecoderMemory.h"

// Caps the decoder's memory at what it holds now and headroom bytes more,
// while the object lives; then gives the decoder its own limit back.
class DecoderMemoryHeadroom {
public:
    explicit DecoderMemoryHeadroom(std::size_t headroom)
    {
        TheDecoderArena().SetLimit(TheDecoderArena().BytesInUse() + headroom);
    }
    ~DecoderMemoryHeadroom() { TheDecoderArena().SetLimit(kMaxDecoderWorkingBytes); }
    DecoderMemoryHeadroom(const DecoderMemoryHeadroom&) = delete;
    DecoderMemoryHeadroom& operator=(const DecoderMemoryHeadroom&) = delete;
};
