// The hash behind the jitter and glitch timings, and the hue turn of the
// logo tint and the particle colours.
#include "effect/ColorHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

TEST(SineHashTest, ZeroHashesToZero)
{
    EXPECT_EQ(SineHash(0.0f), 0.0f);
    EXPECT_EQ(SineHash(-0.0f), 0.0f);
}

TEST(SineHashTest, EveryResultLiesInTheUnitInterval)
{
    // Small and large arguments, both signs, the clock's own values and the
    // seeds of the glitches (multiples of 127.1 and 311.7).
    for (int i = -20000; i <= 20000; ++i) {
        for (float scale : {0.001f, 0.37f, 127.1f, 311.7f, 43758.547f}) {
            const float value = SineHash(static_cast<float>(i) * scale);
            ASSERT_GE(value, 0.0f) << i << " x " << scale;
            ASSERT_LT(value, 1.0f) << i << " x " << scale;
        }
    }
    EXPECT_LT(SineHash(3.0e38f), 1.0f);
}

TEST(SineHashTest, IsEvenAndSpreadsNeighbouringSeeds)
{
    EXPECT_EQ(SineHash(-12.5f), SineHash(12.5f));
    // Seeds one apart must not give nearly equal values, or the glitches of
    // neighbouring pairs would move together.
    int close = 0;
    for (int i = 0; i < 100; ++i)
        if (std::fabs(SineHash(i * 127.1f) - SineHash((i + 1) * 127.1f)) < 0.01f)
            ++close;
    EXPECT_LT(close, 5);
}

struct HueCase {
    const char* what;
    RgbColor in;
    float shift;
    RgbColor out;
};

TEST(HueShiftColorTest, TurnsTheHueThroughEverySector)
{
    const float third = 1.0f / 3.0f;
    const HueCase cases[] = {
        {"red by a third is green", {1, 0, 0}, third, {0, 1, 0}},
        {"red by two thirds is blue", {1, 0, 0}, 2.0f / 3.0f, {0, 0, 1}},
        {"red by a sixth is yellow", {1, 0, 0}, 1.0f / 6.0f, {1, 1, 0}},
        {"red by a half is cyan", {1, 0, 0}, 0.5f, {0, 1, 1}},
        {"red by five sixths is magenta", {1, 0, 0}, 5.0f / 6.0f, {1, 0, 1}},
        {"green by a third is blue", {0, 1, 0}, third, {0, 0, 1}},
        {"blue by a third is red", {0, 0, 1}, third, {1, 0, 0}},
        {"only the fraction counts", {1, 0, 0}, 2.0f + third, {0, 1, 0}},
        {"a whole turn changes nothing", {0.8f, 0.4f, 0.2f}, 1.0f, {0.8f, 0.4f, 0.2f}},
        {"rose (blue above green) by a quarter is yellow", {1.0f, 0.0f, 0.5f}, 0.25f, {1.0f, 1.0f, 0.0f}},
        {"dim orange keeps value and saturation", {0.5f, 0.25f, 0.0f}, 0.5f, {0.0f, 0.25f, 0.5f}},
    };
    for (const HueCase& c : cases) {
        SCOPED_TRACE(c.what);
        const RgbColor out = HueShifted(c.in, c.shift);
        EXPECT_NEAR(out.r, c.out.r, 1e-5f);
        EXPECT_NEAR(out.g, c.out.g, 1e-5f);
        EXPECT_NEAR(out.b, c.out.b, 1e-5f);
    }
}

TEST(HueShiftColorTest, GreysAndColourlessShiftsStayExactlyAsTheyAre)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const RgbColor greys[] = {{1, 1, 1}, {0, 0, 0}, {0.5f, 0.5f, 0.5f}, {0.03f, 0.03f, 0.03f}};
    for (const RgbColor& grey : greys) {
        for (float shift : {0.001f, 0.25f, 1.0f / 3.0f, 0.5f, 0.99f, 7.3f}) {
            SCOPED_TRACE(::testing::Message() << grey.r << "," << grey.g << "," << grey.b << " by " << shift);
            const RgbColor out = HueShifted(grey, shift);
            EXPECT_EQ(out.r, grey.r);
            EXPECT_EQ(out.g, grey.g);
            EXPECT_EQ(out.b, grey.b);
        }
    }
    const RgbColor red{1, 0, 0};
    for (float shift : {0.0f, 0.0009f, -0.5f, nan, inf, -inf}) {
        SCOPED_TRACE(shift);
        const RgbColor out = HueShifted(red, shift);
        EXPECT_EQ(out.r, 1.0f);
        EXPECT_EQ(out.g, 0.0f);
        EXPECT_EQ(out.b, 0.0f);
    }
}

TEST(HueShiftColorTest, NearGreyKeepsItsValueAndTinySpread)
{
    // Channels within 0.0001 count as hue 0 but keep their saturation, so
    // the turn moves them only inside that spread.
    for (float shift : {0.25f, 0.5f, 0.75f}) {
        const RgbColor out = HueShifted({0.2f, 0.20005f, 0.2f}, shift);
        EXPECT_FLOAT_EQ(std::max(out.r, std::max(out.g, out.b)), 0.20005f) << shift;
        EXPECT_NEAR(std::min(out.r, std::min(out.g, out.b)), 0.2f, 1e-7f) << shift;
    }
}

TEST(HueShiftColorTest, ShiftOfOneThousandthAlreadyTurns)
{
    float r = 1.0f, g = 0.0f, b = 0.0f;
    HueShiftColor(r, g, b, 0.001f);
    EXPECT_EQ(r, 1.0f);
    EXPECT_NEAR(g, 0.006f, 1e-6f);  // a thousandth of a turn is 0.006 of a sector
    EXPECT_EQ(b, 0.0f);
}

}  // namespace
