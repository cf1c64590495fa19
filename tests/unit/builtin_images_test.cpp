// The built-in pictures as users see them on a face: the logo mask as a
// framed, symmetric emblem with soft edges; the gas mask as a dark, solid
// mask on a clean transparent background. (That the tables are exactly what
// the generator draws is checked by the builtin_images_match_generator test.)
#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "effect/BuiltinImages.h"

namespace {

constexpr int kSide = kBuiltinImageSide;

static_assert(kSide == 128);
static_assert(sizeof(kLogoMaskPixels) == 128 * 128);
static_assert(sizeof(kGasMaskPixels) == 128 * 128 * 4);

int Logo(int column, int row) { return kLogoMaskPixels[row * kSide + column]; }

const unsigned char* GasMask(int column, int row) { return &kGasMaskPixels[(row * kSide + column) * 4]; }

int GasMaskAlpha(int column, int row) { return GasMask(column, row)[3]; }

struct Counts {
    int empty = 0;
    int full = 0;
    int partial = 0;
};

template <typename ValueAt>
Counts CountCoverage(ValueAt valueAt)
{
    Counts counts;
    for (int row = 0; row < kSide; ++row) {
        for (int column = 0; column < kSide; ++column) {
            int v = valueAt(column, row);
            (v == 0 ? counts.empty : v == 255 ? counts.full : counts.partial) += 1;
        }
    }
    return counts;
}

// ---------------------------------------------------------------------------
// Logo mask

bool LogoRowUsed(int row)
{
    for (int column = 0; column < kSide; ++column)
        if (Logo(column, row) > 0)
            return true;
    return false;
}

TEST(LogoMask, TopAndBottomBandsAreEmpty)
{
    for (int row = 0; row < kSide; ++row) {
        bool inBand = row <= 13 || row >= 114;
        if (inBand) {
            EXPECT_FALSE(LogoRowUsed(row)) << "row " << row;
        }
    }
    EXPECT_TRUE(LogoRowUsed(14)) << "the ring should reach up to row 14";
    EXPECT_TRUE(LogoRowUsed(113)) << "the ring should reach down to row 113";
}

TEST(LogoMask, RingSpansTheFullWidth)
{
    auto columnUsed = [](int column) {
        for (int row = 0; row < kSide; ++row)
            if (Logo(column, row) > 0)
                return true;
        return false;
    };
    EXPECT_TRUE(columnUsed(0));
    EXPECT_TRUE(columnUsed(kSide - 1));
}

TEST(LogoMask, IsLeftRightSymmetric)
{
    for (int row = 0; row < kSide; ++row)
        for (int column = 0; column < kSide / 2; ++column)
            ASSERT_EQ(Logo(column, row), Logo(kSide - 1 - column, row)) << "column " << column << ", row " << row;
}

// Mostly empty, a solid emblem, and soft (anti-aliased) edges rather than
// hard steps; the bounds are loose, they describe the kind of picture.
TEST(LogoMask, IsASolidEmblemWithSoftEdges)
{
    Counts counts = CountCoverage(Logo);
    EXPECT_GT(counts.empty, kSide * kSide * 70 / 100);
    EXPECT_GT(counts.full, 1500);
    EXPECT_GT(counts.partial, 500);
    EXPECT_LT(counts.partial, counts.full);
}

// The figure is a single solid shape through the middle column: a hollow or
// broken centre would show as a pink outline rather than an emblem.
TEST(LogoMask, FigureIsSolidDownTheMiddle)
{
    int fullRows = 0;
    for (int row = 30; row < 80; ++row)
        fullRows += Logo(63, row) == 255 ? 1 : 0;
    EXPECT_GT(fullRows, 25);
}

// ---------------------------------------------------------------------------
// Gas mask

TEST(GasMask, EverythingVisibleLiesInsideTheMaskBox)
{
    for (int row = 0; row < kSide; ++row) {
        for (int column = 0; column < kSide; ++column) {
            bool inBox = column >= 27 && column <= 113 && row >= 14 && row <= 114;
            if (!inBox) {
                ASSERT_EQ(GasMaskAlpha(column, row), 0) << "column " << column << ", row " << row;
            }
        }
    }
}

// Linear filtering mixes a transparent neighbour's colour into the outline;
// any colour there would show as a fringe round the mask.
TEST(GasMask, TransparentPixelsCarryNoColour)
{
    for (int i = 0; i < kSide * kSide; ++i) {
        const unsigned char* p = &kGasMaskPixels[i * 4];
        if (p[3] == 0) {
            ASSERT_TRUE(p[0] == 0 && p[1] == 0 && p[2] == 0) << "pixel " << i;
        }
    }
}

TEST(GasMask, HasAnAntiAliasedOutline)
{
    Counts counts = CountCoverage(GasMaskAlpha);
    EXPECT_GT(counts.full, 3000);
    EXPECT_GT(counts.partial, 150);
    EXPECT_LT(counts.partial, counts.full / 5);
}

// The face must be covered with no see-through spot: the eyepieces, the
// filter and the rubber between them are all opaque.
TEST(GasMask, FaceAreaIsOpaque)
{
    struct Area {
        const char* what;
        int left, top, right, bottom;
    };
    const Area areas[] = {
        {"left eyepiece", 38, 44, 56, 62},
        {"right eyepiece", 72, 44, 90, 62},
        {"filter", 54, 83, 74, 103},
        {"middle of the face", 42, 40, 86, 95},
    };
    for (const Area& area : areas) {
        SCOPED_TRACE(area.what);
        for (int row = area.top; row <= area.bottom; ++row)
            for (int column = area.left; column <= area.right; ++column)
                ASSERT_EQ(GasMaskAlpha(column, row), 255) << "column " << column << ", row " << row;
    }
}

// Mostly black rubber, yet shaded (many grey levels) and with bright
// reflections on the glass, so that it reads as an object and not a hole.
TEST(GasMask, IsDarkButShaded)
{
    long brightnessSum = 0;
    int opaque = 0;
    int brightest = 0;
    std::set<int> levels;
    for (int i = 0; i < kSide * kSide; ++i) {
        const unsigned char* p = &kGasMaskPixels[i * 4];
        if (p[3] != 255)
            continue;
        int brightness = (p[0] + p[1] + p[2]) / 3;
        brightnessSum += brightness;
        ++opaque;
        brightest = std::max(brightest, brightness);
        levels.insert(brightness);
    }
    ASSERT_GT(opaque, 0);
    EXPECT_LT(brightnessSum / opaque, 60);
    EXPECT_GT(brightest, 180);
    EXPECT_GT(levels.size(), 40u);
}

} // namespace
