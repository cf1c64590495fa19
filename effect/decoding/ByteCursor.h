// A cursor over a file's bytes that reads as the image decoder's memory
// reader does: past the end every byte is 0, and skips may run past the end.
// Checks that walk a file the way the decoder will stay in step with it this
// way, even on files cut short.
//
// Guarantees: never reads outside the bytes it was given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class ByteCursor {
public:
    explicit ByteCursor(const std::vector<std::uint8_t>& bytes, std::size_t start = 0)
        : bytes(bytes), position(start)
    {
    }

    std::uint8_t Byte() { return position < bytes.size() ? bytes[position++] : (position++, 0); }

    int BigEndianWord()
    {
        const int high = Byte();
        return (high << 8) | Byte();
    }

    int LittleEndianWord()
    {
        const int low = Byte();
        return low | (Byte() << 8);
    }

    std::uint32_t BigEndianLong()
    {
        const auto high = static_cast<std::uint32_t>(BigEndianWord());
        return (high << 16) | static_cast<std::uint32_t>(BigEndianWord());
    }

    std::uint32_t LittleEndianLong()
    {
        const auto low = static_cast<std::uint32_t>(LittleEndianWord());
        return low | (static_cast<std::uint32_t>(LittleEndianWord()) << 16);
    }

    void Skip(std::size_t count) { position += count; }

    bool AtEnd() const { return position >= bytes.size(); }

    std::size_t Left() const { return AtEnd() ? 0 : bytes.size() - position; }

    // Where the next byte is read; may lie past the end.
    std::size_t Position() const { return position; }

private:
    const std::vector<std::uint8_t>& bytes;
    std::size_t position;
};
