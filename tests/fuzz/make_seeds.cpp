// Writes the fuzz target's seed corpus: small valid files of every overlay
// format in the variants its decoder reads differently (tests/common/
// OverlaySeeds.h). The memory check (scripts/memcheck.sh) runs the same files.
//
//   overlay_fuzz_seeds FOLDER
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/common/OverlaySeeds.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const std::vector<testfiles::OverlaySeed> seeds = testfiles::OverlaySeeds();
    std::size_t written = 0;
    for (const testfiles::OverlaySeed& seed : seeds) {
        std::ofstream file(folder + "/" + seed.name, std::ios::binary);
        file.write(reinterpret_cast<const char*>(seed.bytes.data()), static_cast<std::streamsize>(seed.bytes.size()));
        written += file ? 1 : 0;
    }
    std::printf("%zu of %zu seeds written to %s\n", written, seeds.size(), folder.c_str());
    return written == seeds.size() ? 0 : 1;
}
