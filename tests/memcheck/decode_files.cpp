// Runs overlay files through the effect's decode path, exactly as the fuzz
// target does (tests/fuzz/overlay_decode_fuzzer.cpp): each one as a still
// picture, and a copy as an animated GIF. Every decoded byte is added up and
// the sum printed, so a memory checker sees any pixel the decoder left
// uninitialised (scripts/memcheck.sh runs it under valgrind). Under valgrind
// the pixels are also checked file by file: valgrind reports an error only
// once for all the places it happens, so the files after the first would go
// unnamed.
//
//   overlay_decode_files FILE_OR_FOLDER...
//
// A folder stands for the files in it, in name order. Prints the name of
// each file, then what its decodes gave; exits 1 when a file can't be read,
// a decode leaves decoder memory behind or gives uninitialised pixels, 2 on
// wrong usage. A file that fails to decode is no error.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "effect/decoding/DecoderMemory.h"
#include "effect/decoding/OverlayDecoding.h"

#if __has_include(<valgrind/memcheck.h>)
#include <valgrind/memcheck.h>
#else
#define VALGRIND_CHECK_MEM_IS_DEFINED(address, length) 0
#endif

namespace {

namespace fs = std::filesystem;

// As the decode would see the largest texture any driver offers.
constexpr std::int32_t kMaxTextureSide = 16384;

std::vector<std::string> FilesNamed(int argc, char** argv)
{
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        if (!fs::is_directory(argv[i])) {
            files.emplace_back(argv[i]);
            continue;
        }
        std::vector<std::string> inside;
        for (const fs::directory_entry& entry : fs::directory_iterator(argv[i]))
            inside.push_back(entry.path().string());
        std::sort(inside.begin(), inside.end());
        files.insert(files.end(), inside.begin(), inside.end());
    }
    return files;
}

std::size_t FramesOf(const DecodedOverlay& decoded)
{
    return decoded.frameCount > 0 ? static_cast<std::size_t>(decoded.frameCount) : 1;
}

// What a decode gave, every byte of it read; false in wellDefined when
// valgrind finds a pixel byte never written.
std::string Summary(const DecodedOverlay& decoded, bool& wellDefined)
{
    if (!decoded.pixels)
        return "refused";
    const std::size_t frames = FramesOf(decoded);
    const std::size_t bytes =
        static_cast<std::size_t>(decoded.width) * static_cast<std::size_t>(decoded.height) * 4 * frames;
    const auto firstUndefined = VALGRIND_CHECK_MEM_IS_DEFINED(decoded.pixels.get(), bytes);
    if (firstUndefined != 0)
        wellDefined = false;
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < bytes; ++i)
        sum += decoded.pixels.get()[i];
    for (std::int32_t delay : decoded.delaysMs)
        sum += static_cast<std::uint64_t>(delay);
    return std::to_string(decoded.width) + "x" + std::to_string(decoded.height) + " x" + std::to_string(frames) +
           " sum " + std::to_string(sum) + (firstUndefined != 0 ? " UNINITIALISED PIXELS" : "");
}

// The file's name goes out before its decode, so what a memory checker
// reports during the decode follows the name of the file that caused it.
bool DecodeFile(const std::string& path)
{
    std::printf("%s\n", path.c_str());
    std::fflush(stdout);
    std::ifstream file(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (!file.good() && !file.eof()) {
        std::printf("  can't be read\n");
        return false;
    }
    std::vector<std::uint8_t> gifBytes = bytes;  // each decode rewrites its own copy
    bool wellDefined = true;
    const std::string still = Summary(DecodeStillPicture(bytes, kMaxTextureSide), wellDefined);
    const std::string gif = Summary(DecodeAnimatedGif(gifBytes, kMaxTextureSide), wellDefined);
    std::printf("  still %s; GIF %s\n", still.c_str(), gif.c_str());
    const std::size_t left = TheDecoderArena().BytesInUse();
    if (left != 0)
        std::printf("  %zu bytes of decoder memory left behind\n", left);
    std::fflush(stdout);
    return left == 0 && wellDefined;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE_OR_FOLDER...\n", argv[0]);
        return 2;
    }
    bool allWell = true;
    for (const std::string& path : FilesNamed(argc, argv))
        allWell = DecodeFile(path) && allWell;
    return allWell ? 0 : 1;
}
