// Decoding overlay bytes apart from OpenGL: frames and delays of animations,
// and a decoder that runs out of memory half-way, which must leave nothing
// behind and free nothing twice.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "effect/DecoderMemory.h"
#include "effect/OverlayDecoding.h"
#include "tests/common/AnimatedGifMaker.h"

namespace {

constexpr std::int32_t kMaxTextureSide = 16384;

// Colour index of the maker's checkerboard at (x, y) of a frame, top row 0.
int CheckerIndex(int frame, int x, int y)
{
    return ((x + frame * 8) / 32 + y / 32 + frame / 16) % 4;
}

TEST(OverlayDecoding, MadeAnimationsDecodeFrameByFrameWithTheirDelays)
{
    const int width = 70, height = 40, frames = 20;
    std::vector<std::uint8_t> bytes = gif_maker::MovingCheckerboardGif(width, height, frames, 7);
    const DecodedOverlay gif = DecodeAnimatedGif(bytes, kMaxTextureSide);
    ASSERT_TRUE(gif.pixels);
    ASSERT_EQ(gif.width, width);
    ASSERT_EQ(gif.height, height);
    ASSERT_EQ(gif.frameCount, frames);
    EXPECT_EQ(gif.delaysMs, std::vector<std::int32_t>(frames, 70));

    // Index 0 is the only colour with a red of 255 and a blue of 40.
    const auto at = [&](int frame, int x, int row) {
        return (static_cast<std::size_t>(frame) * height * width + static_cast<std::size_t>(row) * width + x) * 4;
    };
    for (int frame = 0; frame < frames; ++frame) {
        for (int row = 0; row < height; ++row) {
            const int y = height - 1 - row;  // rows come bottom first
            for (int x = 0; x < width; ++x) {
                const unsigned char* pixel = gif.pixels.get() + at(frame, x, row);
                const bool red = pixel[0] == 255 && pixel[2] == 40;
                ASSERT_EQ(red, CheckerIndex(frame, x, y) == 0) << "frame " << frame << " at " << x << ", " << y;
            }
        }
    }
}

class DecoderOutOfMemory : public ::testing::Test {
protected:
    void SetUp() override { limit = TheDecoderArena().Limit(); }
    void TearDown() override
    {
        TheDecoderArena().SetLimit(limit);
        EXPECT_EQ(TheDecoderArena().BytesInUse(), 0u) << "the decoder left a block behind";
    }

    std::size_t limit = 0;
};

// Each limit stops the decoder at another allocation: its screens, its first
// frame, a later frame or the delay array.
TEST_F(DecoderOutOfMemory, AnAnimationThatOutgrowsTheLimitFailsCleanly)
{
    const std::vector<std::uint8_t> made = gif_maker::MovingCheckerboardGif(128, 128, 24);
    for (std::size_t limitKiB = 16; limitKiB <= 2048; limitKiB += limitKiB / 4) {
        TheDecoderArena().SetLimit(limitKiB * 1024);
        std::vector<std::uint8_t> bytes = made;
        const DecodedOverlay gif = DecodeAnimatedGif(bytes, kMaxTextureSide);
        EXPECT_FALSE(gif.pixels) << limitKiB << " KiB";
        EXPECT_EQ(gif.frameCount, 0);
        EXPECT_TRUE(gif.delaysMs.empty());
    }
    TheDecoderArena().SetLimit(limit);
    std::vector<std::uint8_t> bytes = made;
    EXPECT_TRUE(DecodeAnimatedGif(bytes, kMaxTextureSide).pixels) << "with the real limit it decodes";
}

TEST_F(DecoderOutOfMemory, AStillPictureThatOutgrowsTheLimitFailsCleanly)
{
    std::vector<std::uint8_t> gif = gif_maker::MovingCheckerboardGif(256, 256, 1);
    TheDecoderArena().SetLimit(64 * 1024);
    const DecodedOverlay still = DecodeStillPicture(gif, kMaxTextureSide);
    EXPECT_FALSE(still.pixels);
}

}  // namespace
