// Pictures in memory, and the file and layout chores around them: decoding a
// PNG or JPEG, fitting it into a frame, turning rows over for OpenGL, and
// writing a PNG.
//
// Guarantees: a Picture holds width x height RGBA pixels of 4 bytes, rows
// packed without gaps; loaded and fitted pictures have their top row first
// (FlipRows turns that into OpenGL's bottom-first order and back). Failures
// come back as false with a message; nothing here throws on a bad file.
// Left to the caller: which way its rows run when it hands a picture on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace render {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// Decodes a PNG or JPEG into 4-channel pixels (opaque where the file has no
// alpha). The error names the file and says why in plain words: "no such
// file", "it is a folder", the system's reason, or why it doesn't decode.
bool LoadPicture(const std::string& path, Picture& picture, std::string& error);

// The picture scaled to fit inside width x height, keeping its aspect ratio,
// centred on opaque black; transparent parts are laid over that black, so
// every pixel of the result is opaque.
Picture FitPicture(const Picture& source, int width, int height);

// Reverses the row order in place.
void FlipRows(Picture& picture);

// Writes the picture as an RGBA PNG, top row first as it lies in memory.
// Creates the folder it goes into when that is missing.
bool WritePng(const std::string& path, const Picture& picture, std::string& error);

}  // namespace render
