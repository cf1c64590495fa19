// Overlay files made by the tests: still pictures written with stb's writer,
// GIFs from a tiny encoder of our own (GifEncoding.h), and a scratch folder to
// hold them.
//
// Pixels are RGBA, top row first, as picture files store them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/common/GifEncoding.h"

namespace testfiles {

using Bytes = std::vector<std::uint8_t>;

struct Rgba {
    std::uint8_t r, g, b, a;
    bool operator==(const Rgba& other) const
    {
        return r == other.r && g == other.g && b == other.b && a == other.a;
    }
};

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels;  // top row first
    Rgba At(int x, int rowFromTop) const { return pixels[static_cast<std::size_t>(rowFromTop * width + x)]; }
};

enum class StillFormat { Png, Bmp, Tga };

// Writes picture with channels 3 (alpha dropped) or 4; false on failure.
bool WriteStill(const std::string& path, StillFormat format, const Picture& picture, int channels);

// 16 x 8, every pixel different, so a row or column out of place shows:
// (x * 16, row * 32, 128, 255 - row * 16), rows counted from the top.
Picture GradientPicture();

// GradientPicture without alpha, as stb_image_write's JPEG encoder writes it
// at quality 100. Kept as bytes because that encoder shifts negative ints,
// which stops the sanitizer build.
const Bytes& GradientJpeg();

// Red, green, blue and white: the palette of the tests' GIFs.
const std::vector<GifColour>& FourColours();
// The same colours as the decoder gives them, opaque.
Rgba FourColoursRgba(std::uint8_t index);

// A frame covering the whole screen in one colour, except for its bottom row.
GifFrame TwoToneFrame(int width, int height, std::uint8_t bodyIndex, std::uint8_t bottomRowIndex,
                      int delayCentiseconds);

// The first picture of bytes as the decoder gives it without any guard or
// rewrite: RGBA, bottom row first; empty when it fails.
Bytes DecodedDirectly(const Bytes& bytes);

bool WriteBytes(const std::string& path, const Bytes& bytes);
Bytes ReadBytes(const std::string& path);

// A fresh, empty folder for one test, removed again with the object.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // The path of name inside the folder.
    std::string operator/(const std::string& name) const { return path + "/" + name; }
    const std::string& Path() const { return path; }

private:
    std::string path;
};

}  // namespace testfiles
