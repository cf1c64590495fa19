// Overlay files through the DLL, on an instance tracking the astronaut's
// face. Hostile files, where the decoder runs on msvcrt's allocator: every
// file of the collected crashers and a few made here is chosen as "Overlay
// Image", and every frame must succeed with the load's outcome in the log,
// the process alive. A missing file fails on every frame, and the frame
// after it appears loads it; so does a broken file replaced by a good one of
// the same length and time. Paths as hosts hand them over, in UTF-8 with
// Latin and CJK letters, longer than 300 characters, or in the ANSI code
// page, load and are drawn on her face.
#include <gtest/gtest.h>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "tests/common/AnimatedGifMaker.h"
#include "tests/common/AstronautFace.h"
#include "tests/windows/WindowsFolders.h"
#include "tools/host/HeadlessGLContext.h"
#include "tools/host/LogCollector.h"
#include "tools/host/PluginLibrary.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kOverlayImage = 0;
constexpr int kFramesPerFile = 3;
constexpr char kStillFailed[] = "ZevFaceTracker: failed to load overlay image";
constexpr char kGifDecodeFailed[] = "ZevFaceTracker: failed to decode GIF";
constexpr char kGifOpenFailed[] = "ZevFaceTracker: failed to open GIF file";
constexpr char kLoadedPrefix[] = "ZevFaceTracker: loaded";

bool IsFailureLine(const std::string& line)
{
    return line == kStillFailed || line == kGifDecodeFailed || line == kGifOpenFailed;
}

bool IsLoadedLine(const std::string& line)
{
    return line.rfind(kLoadedPrefix, 0) == 0;
}

// The collected lines that tell how a load went.
std::vector<std::string> OutcomeLines()
{
    std::vector<std::string> outcome;
    for (const std::string& line : host::LogCollector::Lines())
        if (IsFailureLine(line) || IsLoadedLine(line))
            outcome.push_back(line);
    return outcome;
}

// A load either succeeds once, on the first frame, or stays pending and
// fails again, with the same line, on every frame.
testing::AssertionResult LoadedOnceOrFailedEveryFrame(const std::vector<std::string>& outcome)
{
    if (outcome.size() == 1 && IsLoadedLine(outcome.front()))
        return testing::AssertionSuccess();
    const bool failedEveryFrame = outcome.size() == static_cast<std::size_t>(kFramesPerFile) &&
                                  IsFailureLine(outcome.front()) &&
                                  std::count(outcome.begin(), outcome.end(), outcome.front()) == kFramesPerFile;
    if (failedEveryFrame)
        return testing::AssertionSuccess();
    testing::AssertionResult result = testing::AssertionFailure();
    result << "load outcome lines over " << kFramesPerFile << " frames:";
    for (const std::string& line : outcome)
        result << "\n  " << line;
    return result;
}

bool WriteFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

struct Rgb {
    std::uint8_t r, g, b;
};

// A valid 16 x 8 PNG of one opaque colour; grey unless told otherwise.
Bytes SmallPng(Rgb colour = {200, 200, 200})
{
    Bytes pixels;
    for (int i = 0; i < 16 * 8; ++i)
        pixels.insert(pixels.end(), {colour.r, colour.g, colour.b, 255});
    int length = 0;
    unsigned char* png = stbi_write_png_to_mem(pixels.data(), 16 * 4, 16, 8, 4, &length);
    Bytes bytes(png, png + length);
    STBIW_FREE(png);
    return bytes;
}

void PutBigEndian(Bytes& bytes, std::size_t at, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// SmallPng's header changed to claim 16384 x 16384: its data holds 16 x 8.
Bytes PngClaimingHugeSides()
{
    Bytes png = SmallPng();
    PutBigEndian(png, 16, 16384);
    PutBigEndian(png, 20, 16384);
    return png;
}

// A logical screen of 16384 x 16384 without a colour table, then the trailer.
Bytes HugeScreenWithoutFrames()
{
    Bytes gif = {'G', 'I', 'F', '8', '9', 'a'};
    gif_maker::AppendWord(gif, 16384);
    gif_maker::AppendWord(gif, 16384);
    gif.insert(gif.end(), {0, 0, 0, 0x3B});
    return gif;
}

// The regular files of folder, by name; empty when it is missing.
std::vector<fs::path> FilesIn(const std::string& folder)
{
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file(error))
            files.push_back(it->path());
    std::sort(files.begin(), files.end());
    return files;
}

// The line of a still picture's successful load, cut as the plug-in cuts it.
std::string LoadedLine(const std::string& path)
{
    return ("ZevFaceTracker: loaded overlay 16x8 from " + path).substr(0, 255);
}

// An opaque overlay of one colour covers her face whole at "Overlay Scale"
// 0.5, and nothing beyond its quad: the face's rectangle grown 1.6 times
// about its centre. Both within the face's tolerance (1.6 times it for the
// quad).
void ExpectDrawnOnTheFace(const std::vector<std::uint8_t>& output, int width, Rgb colour)
{
    const auto isColour = [&output, colour](std::size_t pixel) {
        const std::uint8_t* p = &output[pixel * 4];
        return std::abs(p[0] - colour.r) <= 3 && std::abs(p[1] - colour.g) <= 3 && std::abs(p[2] - colour.b) <= 3;
    };
    astronaut::Box coloured{width, width, -1, -1};
    for (std::size_t pixel = 0; pixel * 4 < output.size(); ++pixel) {
        if (!isColour(pixel))
            continue;
        const int x = static_cast<int>(pixel % static_cast<std::size_t>(width));
        const int y = static_cast<int>(pixel / static_cast<std::size_t>(width));
        coloured = {std::min(coloured.left, x), std::min(coloured.bottom, y), std::max(coloured.right, x),
                    std::max(coloured.top, y)};
    }
    const astronaut::Box& face = astronaut::kLinuxFaceBox;
    const int tolerance = astronaut::kToleranceOutputPixels;
    const astronaut::Box inner{face.left + tolerance, face.bottom + tolerance, face.right - tolerance,
                               face.top - tolerance};
    const int grown = (face.Width() * 3 + 9) / 10 + tolerance * 8 / 5 + 2;  // 0.3 of the face on each side
    const astronaut::Box quad{face.left - grown, face.bottom - grown, face.right + grown, face.top + grown};
    ASSERT_FALSE(coloured.Empty()) << "the overlay's colour is nowhere";
    EXPECT_TRUE(coloured.Contains(inner) && quad.Contains(coloured))
        << "the colour covers x " << coloured.left << ".." << coloured.right << ", y " << coloured.bottom << ".."
        << coloured.top << "; the face is x " << face.left << ".." << face.right << ", y " << face.bottom << ".."
        << face.top;
    std::size_t uncovered = 0;
    for (int y = inner.bottom; y <= inner.top; ++y)
        for (int x = inner.left; x <= inner.right; ++x)
            uncovered += !isColour(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x);
    EXPECT_EQ(uncovered, 0u) << "pixels of the face without the overlay";
}

// A name with letters outside ASCII that the ANSI code page spells in bytes
// that are no UTF-8, as a host that keeps its text in that code page hands
// it over, and the same name in UTF-8; both empty when the code page spells
// none of the names so.
struct AnsiName {
    std::string ansi;
    std::string utf8;
};

AnsiName AnsiNameOutsideUtf8()
{
    for (const wchar_t* name : {L"na\u00EFve-ansi.png", L"\u041F\u0440\u0438\u0432\u0435\u0442.png",
                                L"\u03A9\u03BC\u03AD\u03B3\u03B1.png", L"\u65E5\u672C.png"}) {
        BOOL usedDefault = FALSE;
        char ansi[64] = {};
        char utf8[64] = {};
        const bool spelt = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, name, -1, ansi, sizeof ansi, nullptr,
                                               &usedDefault) > 0 &&
                           !usedDefault;
        const bool isUtf8 = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, ansi, -1, nullptr, 0) > 0;
        if (spelt && !isUtf8 && WideCharToMultiByte(CP_UTF8, 0, name, -1, utf8, sizeof utf8, nullptr, nullptr) > 0)
            return {ansi, utf8};
    }
    return {};
}

FILETIME LastWriteTime(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExW(windows_suite::Verbatim(path).c_str(), GetFileExInfoStandard, &data);
    return data.ftLastWriteTime;
}

bool SameTime(const FILETIME& a, const FILETIME& b)
{
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

// Writes bytes to the file at path, created or emptied first, and gives it
// the modification time `time`.
bool WriteWithTime(const std::string& path, const Bytes& bytes, const FILETIME& time)
{
    if (!windows_suite::WriteFileAt(path, bytes))
        return false;
    const HANDLE file = CreateFileW(windows_suite::Verbatim(path).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const bool set = SetFileTime(file, nullptr, nullptr, &time);
    return CloseHandle(file) && set;
}

// A good file written beside the broken one, with its time, and moved onto
// its path, as programs that replace a file whole do.
bool RenameOverKeepingTime(const std::string& path, const Bytes& bytes)
{
    const std::string beside = path + ".new";
    return WriteWithTime(beside, bytes, LastWriteTime(path)) &&
           MoveFileExW(windows_suite::Verbatim(beside).c_str(), windows_suite::Verbatim(path).c_str(),
                       MOVEFILE_REPLACE_EXISTING);
}

// The broken file emptied and written again, then given back its time, as
// copy tools that keep times do.
bool CopyOverKeepingTime(const std::string& path, const Bytes& bytes)
{
    return WriteWithTime(path, bytes, LastWriteTime(path));
}

// When the file at path last changed at all; 0 when that can't be read.
long long ChangeTimeOf(const std::string& path)
{
    const HANDLE file = CreateFileW(windows_suite::Verbatim(path).c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    FILE_BASIC_INFO basic{};
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    const bool read = GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic);
    CloseHandle(file);
    return read ? static_cast<long long>(basic.ChangeTime.QuadPart) : 0;
}

// The clock that stamps file changes may move only every few milliseconds,
// and a file written over within the tick of its last change would keep its
// change time. No user replaces a file that fast after a frame has tried it:
// this waits, writing a file beside path, until that clock has moved past
// path's change time.
bool WaitForTheFileClockToPass(const std::string& path)
{
    const long long changed = ChangeTimeOf(path);
    const std::string probe = path + ".clock";
    bool passed = false;
    for (int attempt = 0; changed != 0 && !passed && attempt < 1000000; ++attempt)
        passed = windows_suite::WriteFileAt(probe, {1}) && ChangeTimeOf(probe) > changed;
    DeleteFileW(windows_suite::Verbatim(probe).c_str());
    return passed;
}

class OverlayFiles : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(scratch.Path().empty());
        photo = astronaut::LoadPhoto(std::string(ZEV_TEST_DATA_DIR) + "/astronaut.png");
        ASSERT_EQ(photo.width, static_cast<std::uint32_t>(astronaut::kPhotoSize))
            << "astronaut.png missing from " ZEV_TEST_DATA_DIR;
        ASSERT_TRUE(plugin.Load(ZEV_PLUGIN_PATH)) << plugin.Error();
        plugin.InstallLogCollector();
        ASSERT_TRUE(context.Create(4, 1)) << context.Error();
        input = std::make_unique<host::Texture>(photo.width, photo.height, photo.pixels.data());
        target = std::make_unique<host::Framebuffer>(photo.width, photo.height);
        instance = std::make_unique<host::Instance>(plugin,
                                                    host::FFGLViewportStruct{0, 0, photo.width, photo.height});
        ASSERT_TRUE(instance->Valid());
        const std::string cascade = std::string(ZEV_TEST_DATA_DIR) + "/haarcascade_frontalface_default.xml";
        ASSERT_EQ(instance->SetText(astronaut::ParameterNumber("Cascade Folder (any xml)"), cascade.c_str()),
                  host::FF_SUCCESS);
        // Her face, with the user's picture alone drawn over it.
        ASSERT_EQ(instance->SetFloat(astronaut::ParameterNumber("Sensitivity"), astronaut::kOneFaceSensitivity),
                  host::FF_SUCCESS);
        ASSERT_EQ(instance->SetFloat(astronaut::ParameterNumber("Default Asset"), 2.0f), host::FF_SUCCESS);
    }

    void TearDown() override
    {
        instance.reset();
        target.reset();
        input.reset();
        for (const std::string& error : context.DebugErrors())
            ADD_FAILURE() << "GL error: " << error;
    }

    // Chooses path and runs the frames; the outcome lines they logged.
    std::vector<std::string> ChooseAndRun(const std::string& path)
    {
        // A crash takes the process, and gtest's report with it: this line
        // names the file that did it.
        std::printf("overlay file: %s\n", path.c_str());
        std::fflush(stdout);
        EXPECT_EQ(instance->SetText(kOverlayImage, path.c_str()), host::FF_SUCCESS);
        host::LogCollector::Clear();
        RunFrames();
        return OutcomeLines();
    }

    void RunFrames()
    {
        const host::FFGLTextureStruct record = input->Record();
        for (int frame = 0; frame < kFramesPerFile; ++frame) {
            target->Bind();
            EXPECT_EQ(instance->ProcessFrame(&record, target->Name()), host::FF_SUCCESS) << "frame " << frame;
        }
    }

    std::string Scratch(const char* name) const { return scratch.Path() + name; }

    windows_suite::ScratchFolder scratch{"zev-overlay-files"};
    astronaut::Photo photo;
    host::PluginLibrary plugin;
    host::HeadlessGLContext context;
    std::unique_ptr<host::Texture> input;
    std::unique_ptr<host::Framebuffer> target;
    std::unique_ptr<host::Instance> instance;
};

TEST_F(OverlayFiles, EveryCollectedCrasherFailsOrLoadsWithEveryFrameSucceeding)
{
    const std::vector<fs::path> files = FilesIn(ZEV_OVERLAY_CRASHERS_DIR);
    ASSERT_FALSE(files.empty()) << "no files in " ZEV_OVERLAY_CRASHERS_DIR;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        EXPECT_TRUE(LoadedOnceOrFailedEveryFrame(ChooseAndRun(file.string())));
    }
}

TEST_F(OverlayFiles, CraftedFilesFailWithTheirLineOnEveryFrame)
{
    const struct {
        const char* what;
        const char* name;
        Bytes bytes;
        const char* line;
    } cases[] = {
        {"PNG header claiming 16384 x 16384, 16 x 8 pixels of data", "claims.png", PngClaimingHugeSides(),
         kStillFailed},
        {"GIF screen of 16384 x 16384 without frames", "screen.gif", HugeScreenWithoutFrames(), kGifDecodeFailed},
        {"text under .gif", "notes.gif", {'n', 'o', 't', ' ', 'a', ' ', 'G', 'I', 'F', '\n'}, kGifDecodeFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Scratch(c.name);
        ASSERT_TRUE(WriteFile(path, c.bytes));
        EXPECT_EQ(ChooseAndRun(path), std::vector<std::string>(kFramesPerFile, c.line));
    }
}

// A missing file is no failure of the file's own: it is tried on every
// frame, so the frame after it is written loads it.
TEST_F(OverlayFiles, AMissingFileFailsOnEveryFrameUntilItAppears)
{
    const std::string still = Scratch("appears.png");
    const std::string gif = Scratch("appears.gif");
    const struct {
        const std::string& path;
        Bytes bytes;
        const char* failure;
        std::string loaded;
    } cases[] = {
        {still, SmallPng(), kStillFailed, "ZevFaceTracker: loaded overlay 16x8 from " + still},
        {gif, gif_maker::MovingCheckerboardGif(16, 16, 2), kGifOpenFailed,
         "ZevFaceTracker: loaded GIF 16x16, 2 frames"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ChooseAndRun(c.path), std::vector<std::string>(kFramesPerFile, c.failure));

        ASSERT_TRUE(WriteFile(c.path, c.bytes));
        host::LogCollector::Clear();
        RunFrames();
        EXPECT_EQ(OutcomeLines(), std::vector<std::string>{c.loaded});
    }
}

// The first frame after the replacement loads the file, without a new
// choice of "Overlay Image": the file the path names is another one, or has
// changed since the failure, although its length and time are the broken
// one's.
TEST_F(OverlayFiles, AFileReplacedWithTheSameLengthAndTimeLoadsOnTheNextFrame)
{
    const struct {
        const char* how;
        const char* name;
        bool (*replace)(const std::string& path, const Bytes& bytes);
    } replacements[] = {
        {"renamed over it", "renamed.png", RenameOverKeepingTime},
        {"copied over it with its time kept", "copied.png", CopyOverKeepingTime},
    };
    for (const auto& replacement : replacements) {
        SCOPED_TRACE(replacement.how);
        const std::string path = Scratch(replacement.name);
        const Bytes good = SmallPng({255, 0, 255});
        ASSERT_TRUE(windows_suite::WriteFileAt(path, Bytes(good.size(), 0)));
        const FILETIME brokenTime = LastWriteTime(path);
        EXPECT_EQ(ChooseAndRun(path), std::vector<std::string>(kFramesPerFile, kStillFailed));

        ASSERT_TRUE(WaitForTheFileClockToPass(path));
        ASSERT_TRUE(replacement.replace(path, good));
        ASSERT_TRUE(SameTime(LastWriteTime(path), brokenTime));
        host::LogCollector::Clear();
        RunFrames();
        EXPECT_EQ(OutcomeLines(), std::vector<std::string>{LoadedLine(path)});
    }
}

// ---------------------------------------------------------------------------
// Paths as hosts hand them over

TEST_F(OverlayFiles, Utf8AndLongPathsLoadAndAreDrawnOnTheFace)
{
    std::string longFolder = scratch.Path();
    for (char letter = 'a'; longFolder.size() < 300; ++letter)
        longFolder += std::string(60, letter) + "\\";
    const struct {
        const char* what;
        std::string path;
        Rgb colour;
    } cases[] = {
        {"Latin letters", Scratch("na\u00EFve-\u00FC.png"), {255, 0, 255}},
        {"CJK, outside every Western code page", Scratch("\u9854.png"), {0, 255, 0}},
        {"longer than 300 characters", longFolder + "face.png", {0, 0, 255}},
        {"longer than 300 characters, in the \\\\?\\ form", "\\\\?\\" + longFolder + "verbatim.png", {255, 128, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(windows_suite::MakeFolders(c.path.substr(0, c.path.find_last_of('\\'))));
        ASSERT_TRUE(windows_suite::WriteFileAt(c.path, SmallPng(c.colour)));
        EXPECT_EQ(ChooseAndRun(c.path), std::vector<std::string>{LoadedLine(c.path)});
        ExpectDrawnOnTheFace(target->ReadPixels(), static_cast<int>(photo.width), c.colour);
    }
}

// Text that is no UTF-8 is read in the ANSI code page; the log line carries
// the host's bytes as they came.
TEST_F(OverlayFiles, AnAnsiCodePagePathLoadsAndIsDrawnOnTheFace)
{
    const AnsiName name = AnsiNameOutsideUtf8();
    ASSERT_FALSE(name.ansi.empty()) << "code page " << GetACP() << " spells none of the names outside UTF-8";
    const Rgb colour{255, 255, 0};
    ASSERT_TRUE(windows_suite::WriteFileAt(Scratch(name.utf8.c_str()), SmallPng(colour)));
    const std::string hostText = Scratch(name.ansi.c_str());
    EXPECT_EQ(ChooseAndRun(hostText), std::vector<std::string>{LoadedLine(hostText)});
    ExpectDrawnOnTheFace(target->ReadPixels(), static_cast<int>(photo.width), colour);
}

}  // namespace
