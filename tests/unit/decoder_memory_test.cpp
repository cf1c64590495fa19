// The decoder's memory: a cap on what it holds at once, growth by doubling,
// and exact accounting, so that one file can neither take the host's memory
// nor copy its data once per chunk.
#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "effect/decoding/DecoderMemory.h"
#include "effect/decoding/OverlayDecoding.h"
#include "tests/common/AnimatedGifMaker.h"

namespace {

constexpr std::size_t kLimit = 1 << 20;

class DecoderMemory : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(arena.BytesInUse(), 0u) << "a block was not accounted back"; }

    // What one block of size bytes holds of the limit, its header included.
    std::size_t Held(std::size_t size)
    {
        const std::size_t before = arena.BytesInUse();
        void* empty = arena.Allocate(0);
        const std::size_t header = arena.BytesInUse() - before;
        arena.Free(empty);
        return header + size;
    }

    DecoderArena arena{kLimit};
};

TEST_F(DecoderMemory, AllocationsPastTheLimitFailAndLeaveNothingHeld)
{
    const std::size_t sizes[] = {kLimit, kLimit - 1, kLimit + 1, SIZE_MAX, SIZE_MAX - 8};
    for (std::size_t size : sizes) {
        EXPECT_EQ(arena.Allocate(size), nullptr) << size;
        EXPECT_EQ(arena.BytesInUse(), 0u);
    }
}

TEST_F(DecoderMemory, TheDecodersOwnArenaRefusesWhatNoFileMayNeed)
{
    EXPECT_EQ(DecoderAllocate(kMaxDecoderWorkingBytes), nullptr);
    EXPECT_EQ(DecoderAllocate(SIZE_MAX), nullptr);
    void* block = DecoderReallocate(nullptr, 64);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(DecoderReallocate(block, SIZE_MAX - 4), nullptr);
    DecoderFree(block);
    DecoderFree(nullptr);
}

TEST_F(DecoderMemory, TheLimitCountsEveryLiveBlock)
{
    const std::size_t half = kLimit / 2;
    void* first = arena.Allocate(half - 64);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(arena.Allocate(half + 64), nullptr) << "two blocks together must stay under the limit";
    void* second = arena.Allocate(1024);
    EXPECT_NE(second, nullptr);
    arena.Free(second);
    arena.Free(first);
    void* again = arena.Allocate(half + 64);
    EXPECT_NE(again, nullptr) << "freed blocks must count no more";
    arena.Free(again);
}

TEST_F(DecoderMemory, GrowingKeepsTheContentAndDoublesTheReserve)
{
    auto* bytes = static_cast<std::uint8_t*>(arena.Allocate(100));
    ASSERT_NE(bytes, nullptr);
    for (int i = 0; i < 100; ++i)
        bytes[i] = static_cast<std::uint8_t>(i);

    bytes = static_cast<std::uint8_t*>(arena.Reallocate(bytes, 150));
    ASSERT_NE(bytes, nullptr);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(bytes[i], i);
    EXPECT_EQ(arena.BytesInUse(), Held(200)) << "the reserve should double to 200 bytes";

    // Within the reserve the block stays where it is.
    void* same = arena.Reallocate(bytes, 200);
    EXPECT_EQ(same, bytes);
    void* shrunk = arena.Reallocate(same, 10);
    EXPECT_EQ(shrunk, bytes);
    arena.Free(shrunk);
}

TEST_F(DecoderMemory, AFailedGrowthLeavesTheOldBlockValid)
{
    auto* bytes = static_cast<std::uint8_t*>(arena.Allocate(16));
    ASSERT_NE(bytes, nullptr);
    std::memset(bytes, 7, 16);
    EXPECT_EQ(arena.Reallocate(bytes, kLimit), nullptr);
    EXPECT_EQ(bytes[15], 7);
    arena.Free(bytes);
}

// Near the limit a doubled reserve no longer fits, but the size asked for does.
TEST_F(DecoderMemory, GrowthFallsBackToTheAskedSizeNearTheLimit)
{
    const std::size_t third = kLimit / 3;
    void* block = arena.Allocate(third);
    ASSERT_NE(block, nullptr);
    void* grown = arena.Reallocate(block, third + third / 2);
    ASSERT_NE(grown, nullptr) << "old and new together fit; a doubled reserve would not";
    EXPECT_EQ(arena.PeakBytes(), Held(third) + Held(third + third / 2));
    arena.Free(grown);
}

// A decode that fails while the refusals grow was cut short for want of
// memory: only what the caller is refused counts, not a doubled reserve that
// falls back to the size asked for.
TEST_F(DecoderMemory, CountsEveryAllocationAndGrowthItRefuses)
{
    void* block = arena.Allocate(kLimit / 3);
    ASSERT_NE(block, nullptr);
    struct Case {
        const char* what;
        std::size_t growTo;      // 0: a new block of `allocate` bytes instead
        std::size_t allocate;
        std::size_t growthLimit;  // 0: none
        bool refused;
    };
    const Case cases[] = {
        {"a new block that fits", 0, 1024, 0, false},
        {"a new block past the limit", 0, kLimit, 0, true},
        {"growth within the reserve", kLimit / 3, 0, 0, false},
        {"growth whose doubled reserve doesn't fit, but the size asked for does", kLimit / 2, 0, 0, false},
        {"growth past the limit", kLimit, 0, 0, true},
        {"growth past the growth limit", kLimit / 2 + 1024, 0, kLimit / 2 + 512, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        arena.LimitGrowth(c.growthLimit);
        const std::size_t before = arena.Refusals();
        if (c.growTo == 0) {
            void* other = arena.Allocate(c.allocate);
            arena.Free(other);
        } else if (void* grown = arena.Reallocate(block, c.growTo)) {
            block = grown;
        }
        EXPECT_EQ(arena.Refusals() - before, c.refused ? 1u : 0u);
        arena.ForgetGrowthLimit();
    }
    arena.Free(block);
}

// A block grown a little at a time (a PNG's data gathered chunk by chunk)
// moves only when its reserve doubles.
TEST_F(DecoderMemory, FrameByFrameGrowthMovesTheBlockOnlyLogarithmicallyOften)
{
    constexpr std::size_t kFrame = 1024;
    void* block = arena.Allocate(kFrame);
    int moves = 0;
    for (std::size_t frames = 2; frames <= 128; ++frames) {
        void* grown = arena.Reallocate(block, frames * kFrame);
        ASSERT_NE(grown, nullptr);
        moves += grown != block ? 1 : 0;
        block = grown;
    }
    EXPECT_EQ(moves, 7);
    arena.Free(block);
}

// Through the real decoder: the frames once, reserved at once, beside what
// the decoder holds for one frame: its 2.25 screens of the frame's size, and
// the tables of the JPEG reader, which looks at every picture first.
TEST(DecoderMemoryOfAGif, HoldsTheFramesOnceAndOneFrameOfTheDecoder)
{
    constexpr int kSide = 64;
    constexpr int kFrames = 32;
    const std::vector<std::uint8_t> bytes = gif_maker::MovingCheckerboardGif(kSide, kSide, kFrames);
    TheDecoderArena().ResetPeak();
    const std::size_t before = TheDecoderArena().BytesInUse();

    const DecodedOverlay gif = DecodeAnimatedGif(bytes, 16384);

    ASSERT_TRUE(gif.pixels);
    ASSERT_EQ(gif.frameCount, kFrames);
    const std::size_t frame = std::size_t{kSide} * kSide * 4;
    const std::size_t screens = frame * 9 / 4;
    const std::size_t jpegTablesAndHeaders = 24 << 10;
    EXPECT_LE(TheDecoderArena().PeakBytes() - before, frame * kFrames + screens + jpegTablesAndHeaders);
}

}  // namespace
