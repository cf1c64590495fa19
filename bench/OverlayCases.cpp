#include "OverlayCases.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

// Compiled with stb's PNG writer (tools/render) but not declared by its
// header.
extern "C" unsigned char* stbi_zlib_compress(unsigned char* data, int data_len, int* out_len, int quality);

#include "tests/common/AnimatedGifMaker.h"

namespace bench {
namespace {

using Bytes = std::vector<std::uint8_t>;

void AppendBigEndian(Bytes& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// The decoder checks no chunk checksum, so they are left 0.
void AppendChunk(Bytes& out, const char* type, const Bytes& data)
{
    AppendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    AppendBigEndian(out, 0);
}

// An RGBA PNG of side x side whose image data holds only rowsOfData rows of
// zeros: a small file that the decoder inflates in full before it finds the
// rest of the picture missing.
Bytes BrokenPng(std::uint32_t side, int rowsOfData)
{
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    AppendBigEndian(header, side);
    AppendBigEndian(header, side);
    header.insert(header.end(), {8, 6, 0, 0, 0});
    AppendChunk(png, "IHDR", header);
    const std::vector<unsigned char> rows(static_cast<std::size_t>(rowsOfData) * (side * 4u + 1u), 0);
    int compressedLength = 0;
    unsigned char* compressed =
        stbi_zlib_compress(const_cast<unsigned char*>(rows.data()), static_cast<int>(rows.size()), &compressedLength, 5);
    AppendChunk(png, "IDAT", Bytes(compressed, compressed + compressedLength));
    std::free(compressed);
    AppendChunk(png, "IEND", {});
    return png;
}

// The path of name inside folder, holding bytes; empty on failure.
std::string WriteFile(const std::string& folder, const char* name, const Bytes& bytes)
{
    const std::string file = (std::filesystem::path(folder) / name).string();
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return out ? file : std::string();
}

std::string Kilobytes(const Bytes& bytes)
{
    return std::to_string(bytes.size() / 1024) + " KiB";
}

}  // namespace

std::vector<OverlayCase> WriteOverlayCases(const std::string& folder, std::string& error)
{
    struct FileToWrite {
        const char* label;
        const char* name;
        Bytes bytes;
        const char* holds;
    };
    const FileToWrite files[] = {
        {"broken PNG, 16384 x 16384", "broken-16384.png", BrokenPng(16384, 1024), ", 1024 rows of data"},
        {"broken PNG, 4096 x 4096", "broken-4096.png", BrokenPng(4096, 2048), ", 2048 rows of data"},
        {"GIF 1024 x 1024, 128 frames", "checkerboard.gif", gif_maker::MovingCheckerboardGif(1024, 1024, 128), ""},
    };
    std::vector<OverlayCase> cases = {{"no overlay file", "", ""}};
    for (const FileToWrite& file : files) {
        const std::string path = WriteFile(folder, file.name, file.bytes);
        if (path.empty()) {
            error = "can't write " + (std::filesystem::path(folder) / file.name).string();
            return {};
        }
        cases.push_back({file.label, path, Kilobytes(file.bytes) + file.holds});
    }
    return cases;
}

void PrintOverlayHeader(int width, int height)
{
    std::printf("\nOverlay files at %d x %d, default parameters\n", width, height);
    std::printf("  %-30s %14s %15s   %s\n", "", "first frame ms", "then median ms", "file");
}

void PrintOverlayRow(const OverlayCase& overlayCase, double firstFrameMs, double thenMedianMs)
{
    std::printf("  %-30s %14.2f %15.2f   %s\n", overlayCase.label.c_str(), firstFrameMs, thenMedianMs,
                overlayCase.note.c_str());
}

}  // namespace bench
