// Packing and unpacking of the 64-bit FFMixed value.
//
// A 32-bit answer (a result code, a count, a type, a float's bits) always
// leaves the high half zero; a pointer answer fills all 64 bits. Numbers are
// read from the low half only, whatever the host left in the high half.
#pragma once

#include <cstdint>
#include <cstring>

#include "ffgl/FFGL.h"

inline FFMixed MixedFromUInt32(std::uint32_t value)
{
    FFMixed mixed;
    mixed.Bits = value;
    return mixed;
}

inline std::uint32_t FloatBits(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline float FloatFromBits(std::uint32_t bits)
{
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

inline FFMixed MixedFromFloat(float value)
{
    return MixedFromUInt32(FloatBits(value));
}

inline FFMixed MixedFromPointer(const void* pointer)
{
    FFMixed mixed;
    mixed.Bits = 0;
    mixed.PointerValue = const_cast<void*>(pointer);
    return mixed;
}

inline std::uint32_t LowUInt32(FFMixed mixed)
{
    return static_cast<std::uint32_t>(mixed.Bits);
}

inline float LowFloat(FFMixed mixed)
{
    return FloatFromBits(LowUInt32(mixed));
}
