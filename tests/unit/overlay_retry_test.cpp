// A load that failed is tried on every frame while it stays pending, but an
// unchanged file is not decoded again: its failure line is repeated instead.
// A file that appears, changes or is chosen again is tried at once.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "effect/decoding/DecoderMemory.h"
#include "tests/unit/overlay_effect_fixture.h"

namespace {

using testfiles::Bytes;
using testfiles::StillFormat;
using OverlayRetry = testfiles::OverlayEffectTest;

using testfiles::kGifDecodeFailed;
using testfiles::kGifOpenFailed;
using testfiles::kStillFailed;

Bytes GradientPng(OverlayRetry& test, const std::string& scratchName)
{
    const std::string scratch = test.Folder() / scratchName;
    EXPECT_TRUE(testfiles::WriteStill(scratch, StillFormat::Png, testfiles::GradientPicture(), 4));
    return testfiles::ReadBytes(scratch);
}

// A whole PNG whose compressed data starts with a block type that doesn't
// exist: the decoder takes its memory, then fails.
Bytes CorruptPng(OverlayRetry& test)
{
    Bytes bytes = GradientPng(test, "whole.png");
    const std::string type = "IDAT";
    const auto chunk = std::search(bytes.begin(), bytes.end(), type.begin(), type.end());
    EXPECT_NE(chunk, bytes.end());
    const std::size_t data = static_cast<std::size_t>(chunk - bytes.begin()) + type.size() + 2;  // past the zlib header
    bytes[data] = 0xFF;
    return bytes;
}

Bytes ThreeFrameGif()
{
    std::vector<testfiles::GifFrame> frames;
    for (std::uint8_t i = 0; i < 3; ++i)
        frames.push_back(testfiles::TwoToneFrame(5, 3, i, 3, 10));
    return testfiles::EncodeGif(5, 3, testfiles::FourColours(), frames);
}

struct RetryCase {
    const char* what;
    const char* name;
    bool existsAtFirst;
    Bytes (*failing)(OverlayRetry&);
    Bytes (*loading)(OverlayRetry&);
    const char* failureLine;
};

// Chooses the case's file (written first when it exists at first) and runs
// the frame whose load fails; the log holds that one line.
void ChooseFailingFile(OverlayRetry& test, const RetryCase& c, const std::string& path)
{
    if (c.existsAtFirst) {
        ASSERT_TRUE(testfiles::WriteBytes(path, c.failing(test)));
    }
    ASSERT_EQ(test.Effect().SetTextParameter(0, path.c_str()), FF_SUCCESS);
    host::LogCollector::Clear();
    ASSERT_EQ(test.Frame(), FF_SUCCESS);
    ASSERT_EQ(host::LogCollector::Lines(), std::vector<std::string>{c.failureLine});
}

TEST_F(OverlayRetry, AnUnchangedFileIsNotDecodedAgainButItsLineIsRepeated)
{
    const RetryCase cases[] = {
        {"corrupt PNG", "broken.png", true, CorruptPng, nullptr, kStillFailed},
        {"text under .gif", "notes.gif", true, [](OverlayRetry&) { return Bytes{'h', 'i', '\n'}; }, nullptr,
         kGifDecodeFailed},
        {"missing still", "missing.png", false, nullptr, nullptr, kStillFailed},
        {"missing GIF", "missing.gif", false, nullptr, nullptr, kGifOpenFailed},
    };
    InitGL();
    for (const RetryCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Folder() / c.name;
        ChooseFailingFile(*this, c, path);

        TheDecoderArena().ResetPeak();
        const std::size_t before = TheDecoderArena().BytesInUse();
        for (int frame = 0; frame < 3; ++frame)
            ASSERT_EQ(ProcessFrame(), FF_SUCCESS);
        EXPECT_EQ(TheDecoderArena().PeakBytes(), before) << "the decoder ran again on an unchanged file";
        EXPECT_EQ(Log(), std::vector<std::string>(4, c.failureLine)) << "the first failure and three repeats";
        EXPECT_TRUE(effect->overlay.needsLoad);
        EXPECT_EQ(effect->overlay.texture, 0u);
    }
}

TEST_F(OverlayRetry, AFileThatAppearsOrChangesIsTriedAtOnce)
{
    const RetryCase cases[] = {
        {"PNG that appears", "later.png", false, nullptr, [](OverlayRetry& t) { return GradientPng(t, "g.png"); },
         kStillFailed},
        {"GIF that appears", "later.gif", false, nullptr, [](OverlayRetry&) { return ThreeFrameGif(); },
         kGifOpenFailed},
        {"PNG repaired", "repaired.png", true, CorruptPng, [](OverlayRetry& t) { return GradientPng(t, "g.png"); },
         kStillFailed},
        {"GIF repaired", "repaired.gif", true, [](OverlayRetry&) { return Bytes{'G', 'I', 'F'}; },
         [](OverlayRetry&) { return ThreeFrameGif(); }, kGifDecodeFailed},
    };
    InitGL();
    for (const RetryCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Folder() / c.name;
        ChooseFailingFile(*this, c, path);

        ASSERT_TRUE(testfiles::WriteBytes(path, c.loading(*this)));
        ASSERT_EQ(ProcessFrame(), FF_SUCCESS);
        EXPECT_NE(effect->overlay.texture, 0u);
        EXPECT_FALSE(effect->overlay.needsLoad);
        std::filesystem::remove(path);
    }
}

// Choosing another file, even one that fails the same way, is a new attempt.
TEST_F(OverlayRetry, AnotherPathIsDecodedEvenWithTheSameFailure)
{
    InitGL();
    const Bytes broken = CorruptPng(*this);
    for (const char* name : {"first.png", "second.png"}) {
        const std::string path = Folder() / name;
        ASSERT_TRUE(testfiles::WriteBytes(path, broken));
        ASSERT_EQ(effect->SetTextParameter(0, path.c_str()), FF_SUCCESS);
        TheDecoderArena().ResetPeak();
        const std::size_t before = TheDecoderArena().BytesInUse();
        ASSERT_EQ(ProcessFrame(), FF_SUCCESS);
        EXPECT_GT(TheDecoderArena().PeakBytes(), before) << name << " was not decoded";
    }
}

// Choosing a file again asks for it anew, and so does a new GL context,
// which may take larger textures: the failure is forgotten, and the
// unchanged file decoded again.
TEST_F(OverlayRetry, TheSamePathChosenAgainOrANewContextDecodesAgain)
{
    struct Case {
        const char* what;
        bool newContext;  // else the same path is chosen again
    };
    const Case cases[] = {{"chosen again", false}, {"GL made anew", true}};
    InitGL();
    const std::string path = Folder() / "broken.png";
    ASSERT_TRUE(testfiles::WriteBytes(path, CorruptPng(*this)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(effect->SetTextParameter(0, path.c_str()), FF_SUCCESS);
        ASSERT_EQ(ProcessFrame(), FF_SUCCESS);
        if (c.newContext) {
            ASSERT_EQ(effect->DeInitGL(), FF_SUCCESS);
            InitGL();
        } else {
            ASSERT_EQ(effect->SetTextParameter(0, path.c_str()), FF_SUCCESS);
        }
        TheDecoderArena().ResetPeak();
        const std::size_t before = TheDecoderArena().BytesInUse();
        ASSERT_EQ(ProcessFrame(), FF_SUCCESS);
        EXPECT_GT(TheDecoderArena().PeakBytes(), before) << "not decoded";
    }
}

}  // namespace
