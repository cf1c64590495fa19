#include "OverlayCost.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include <stb_image_write.h>

// Compiled with stb's PNG writer (tools/render) but not declared by its
// header.
extern "C" unsigned char* stbi_zlib_compress(unsigned char* data, int data_len, int* out_len, int quality);

#include "tests/common/AnimatedGifMaker.h"
#include "tools/render/ParameterPlan.h"
#include "tools/render/TemporaryFolder.h"

namespace bench {
namespace {

namespace fs = std::filesystem;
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
std::string WriteFile(const render::TemporaryFolder& folder, const std::string& name, const Bytes& bytes)
{
    const fs::path file = folder / name;
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return out ? file.string() : std::string();
}

struct OverlayCase {
    const char* label;
    bool chosen;       // "Overlay Image" is set to file
    std::string file;  // empty when it could not be written
    std::string note;
};

std::string Kilobytes(const Bytes& bytes)
{
    return std::to_string(bytes.size() / 1024) + " KiB";
}

}  // namespace

bool MeasureOverlayCost(const PluginBenchSetup& setup, int width, int height)
{
    const render::TemporaryFolder folder("zev-overlay-bench");
    if (folder.Path().empty()) {
        std::fprintf(stderr, "frame_bench: can't make a temporary folder\n");
        return false;
    }
    const Bytes hugePng = BrokenPng(16384, 1024);
    const Bytes largePng = BrokenPng(4096, 2048);
    const Bytes gif = gif_maker::MovingCheckerboardGif(1024, 1024, 128);
    const OverlayCase cases[] = {
        {"no overlay file", false, "", ""},
        {"broken PNG, 16384 x 16384", true, WriteFile(folder, "broken-16384.png", hugePng),
         Kilobytes(hugePng) + ", 1024 rows of data"},
        {"broken PNG, 4096 x 4096", true, WriteFile(folder, "broken-4096.png", largePng),
         Kilobytes(largePng) + ", 2048 rows of data"},
        {"GIF 1024 x 1024, 128 frames", true, WriteFile(folder, "checkerboard.gif", gif), Kilobytes(gif)},
    };

    std::printf("\nOverlay files at %d x %d, default parameters\n", width, height);
    std::printf("  %-30s %14s %15s   %s\n", "", "first frame ms", "then median ms", "file");
    const render::Picture frame = render::FitPicture(setup.picture, width, height);
    const BenchScene scene(frame);
    for (const OverlayCase& c : cases) {
        std::vector<render::ParameterAssignment> assignments;
        if (c.chosen) {
            if (c.file.empty()) {
                std::fprintf(stderr, "frame_bench: can't write the file for \"%s\"\n", c.label);
                return false;
            }
            assignments.push_back({"Overlay Image", c.file});
        }
        const render::ParameterPlan plan = render::PlanParameterValues(setup.table, assignments, setup.cascadeFile);
        if (!plan.error.empty()) {
            std::fprintf(stderr, "frame_bench: %s\n", plan.error.c_str());
            return false;
        }
        const PluginMeasurement measured = TimePlugin(setup.plugin, setup.pluginPath, scene, plan.values, setup.counts);
        if (!measured.error.empty()) {
            std::fprintf(stderr, "frame_bench: %s: %s\n", c.label, measured.error.c_str());
            return false;
        }
        std::printf("  %-30s %14.2f %15.2f   %s\n", c.label, measured.firstFrameMs, measured.stats.medianMs,
                    c.note.c_str());
    }
    return true;
}

}  // namespace bench
