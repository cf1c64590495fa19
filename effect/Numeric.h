// The one float-to-integer conversion of the effect.
//
// It truncates toward zero, as the effect's arithmetic requires, and gives
// INT32_MIN for NaN and for values outside the 32-bit range, where a plain
// cast would be undefined behaviour.
#pragma once

#include <cstdint>

inline std::int32_t TruncToInt(float value)
{
    // 2^31 is exactly representable; anything at or past it (or NaN, which
    // fails both comparisons) has no int32 value.
    if (!(value > -2147483904.0f && value < 2147483648.0f))
        return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

inline std::int32_t TruncToInt(double value)
{
    if (!(value > -2147483649.0 && value < 2147483648.0))
        return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

// An option parameter's integer: trunc(value + 0.5).
inline std::int32_t OptionIndex(float value)
{
    return TruncToInt(value + 0.5f);
}
