// Small valid overlay files of every format, in the variants the decoder
// reads differently: the fuzz target's seed corpus (tests/fuzz/make_seeds.cpp
// writes them out), and a corpus of valid files the unit tests, the host
// tests and the memory check run through the effect's decode path.
//
// PNG, BMP, TGA and baseline JPEG come from stb's writer where it has the
// variant, the rest from the small encoders in tests/common; progressive
// JPEGs are committed files (tests/fuzz/seeds, tests/data/valid-overlays).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testfiles {

struct OverlaySeed {
    std::string name;  // a file name whose extension tells the format
    std::vector<std::uint8_t> bytes;
    // Where the decoder in use reads these bytes wrong or not at all (OS/2
    // BMP palettes, BMP header forms, gaps and run-length coding, a PNG index
    // past its palette, empty PNG data chunks): an equivalent file, the same
    // picture in a form it reads right. Empty otherwise.
    std::vector<std::uint8_t> sameAs;
};

// Every seed, in a fixed order with distinct names.
std::vector<OverlaySeed> OverlaySeeds();

}  // namespace testfiles
