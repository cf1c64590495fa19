// The geometry of what is drawn on the faces: overlay quads with their
// jitter, the choice and tint of the overlay texture, the logo nodes with
// their lines, and the network lines with their glitches.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "effect/FaceOverlay.h"
#include "effect/LogoNodes.h"
#include "effect/Network.h"

namespace {

constexpr float kStep = 0.016666668f;  // one frame of the effect clock

TrackedFace Face(float x, float y, float width, float height)
{
    TrackedFace face;
    face.x = x;
    face.y = y;
    face.width = width;
    face.height = height;
    face.centerX = width * 0.5f + x;
    face.centerY = height * 0.5f + y;
    return face;
}

// A face of the given size around a centre.
TrackedFace FaceAt(float centerX, float centerY, float width = 0.0f, float height = 0.0f)
{
    return Face(centerX - width * 0.5f, centerY - height * 0.5f, width, height);
}

struct Edges {
    float left, right, bottom, top;
};

Edges EdgesOf(const QuadVertices& quad)
{
    return {quad[0], quad[4], quad[1], quad[9]};
}

// --- overlay quad ---------------------------------------------------------------

TEST(OverlayQuadTest, WorkedExampleWithTheTextureUpright)
{
    const QuadVertices quad = OverlayQuad(Face(0.4f, 0.3f, 0.2f, 0.3f), 0.5f, 0.0f, 1.0f);
    const float L = 0.34f, R = 0.66f, B = 0.21f, T = 0.69f;
    const float expected[24] = {
        L, B, 0, 0,  R, B, 1, 0,  R, T, 1, 1,
        L, B, 0, 0,  R, T, 1, 1,  L, T, 0, 1,
    };
    for (int i = 0; i < 24; ++i)
        EXPECT_FLOAT_EQ(quad[i], expected[i]) << "float " << i;
}

TEST(OverlayQuadTest, ScaleRunsFromAFifthToThreeTimesTheFace)
{
    const struct {
        float overlayScale;
        float factor;
    } cases[] = {{0.0f, 0.2f}, {0.5f, 1.6f}, {1.0f, 3.0f}, {2.0f, 5.8f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.overlayScale);
        const Edges e = EdgesOf(OverlayQuad(Face(0.4f, 0.3f, 0.2f, 0.3f), c.overlayScale, 0.0f, 0.0f));
        EXPECT_NEAR(e.right - e.left, 0.2f * c.factor, 1e-6f);
        EXPECT_NEAR(e.top - e.bottom, 0.3f * c.factor, 1e-6f);
        EXPECT_NEAR((e.left + e.right) * 0.5f, 0.5f, 1e-6f);
        EXPECT_NEAR((e.bottom + e.top) * 0.5f, 0.45f, 1e-6f);
    }
}

// How far the quad's left and bottom edges lie from those of the same face
// without jitter, frame by frame over a minute of effect time.
std::vector<Edges> JitterOffsets(const TrackedFace& face, float showNetwork)
{
    std::vector<Edges> offsets;
    float time = 0.0f;
    for (int frame = 0; frame < 3600; ++frame) {
        time += kStep;
        const Edges still = EdgesOf(OverlayQuad(face, 0.5f, 0.0f, time));
        const Edges e = EdgesOf(OverlayQuad(face, 0.5f, showNetwork, time));
        offsets.push_back({e.left - still.left, 0.0f, e.bottom - still.bottom, 0.0f});
    }
    return offsets;
}

TEST(OverlayQuadTest, JittersOnlyWithTheNetworkOnAndWithinItsBounds)
{
    const TrackedFace face = Face(0.4f, 0.3f, 0.2f, 0.3f);
    for (const Edges& offset : JitterOffsets(face, 0.49f)) {
        ASSERT_EQ(offset.left, 0.0f);
        ASSERT_EQ(offset.bottom, 0.0f);
    }

    int jittered = 0;
    for (const Edges& offset : JitterOffsets(face, 0.5f)) {
        if (offset.left != 0.0f || offset.bottom != 0.0f)
            ++jittered;
        ASSERT_LE(std::fabs(offset.left), 0.015f + 1e-6f);
        ASSERT_LE(std::fabs(offset.bottom), 0.015f + 1e-6f);
    }
    EXPECT_GT(jittered, 0);
    EXPECT_LT(jittered, 3600 * 8 / 100);  // at most the first 8 % of a slot
}

TEST(OverlayQuadTest, JitterHoldsStillForItsWindowAndIsShortLived)
{
    // Over a minute: each window keeps one offset and lasts less than 8 %
    // of the longest slot (2 s), so at most 10 frames.
    const TrackedFace face = Face(0.25f, 0.55f, 0.15f, 0.2f);
    int run = 0;
    OverlayJitter previous;
    float time = 0.0f;
    for (int frame = 0; frame < 3600; ++frame) {
        time += kStep;
        const OverlayJitter jitter = OverlayJitterAt(face, time);
        if (jitter.on) {
            if (previous.on) {
                EXPECT_EQ(jitter.dx, previous.dx);
                EXPECT_EQ(jitter.dy, previous.dy);
            }
            ++run;
            EXPECT_LE(run, 10) << "at " << time;
        } else {
            EXPECT_EQ(jitter.dx, 0.0f);
            run = 0;
        }
        previous = jitter;
    }
}

// --- overlay choice and tint -------------------------------------------------------

OverlayState StillPicture(std::uint32_t texture)
{
    OverlayState overlay;
    overlay.texture = texture;
    return overlay;
}

OverlayState Gif(std::int32_t currentFrame)
{
    OverlayState overlay;
    overlay.frameCount = 3;
    overlay.frameTextures = {31, 32, 33};
    overlay.frameDelaysMs = {100, 100, 100};
    overlay.currentFrame = currentFrame;
    overlay.texture = 31;  // one frame behind: the list decides
    return overlay;
}

TEST(ChooseOverlayTest, LoadedPictureWinsOverTheDefaultAsset)
{
    constexpr std::uint32_t kLogo = 7, kGasMask = 8;
    const struct {
        const char* what;
        OverlayState overlay;
        float defaultAsset;
        std::uint32_t logo;
        std::uint32_t texture;
        bool tinted;
    } cases[] = {
        {"still picture, QMN Logo", StillPicture(21), 0.0f, kLogo, 21, false},
        {"still picture, Logo Nodes", StillPicture(21), 3.0f, kLogo, 21, false},
        {"GIF shows its current frame", Gif(2), 1.0f, kLogo, 33, false},
        {"GIF with a frame past its list", Gif(5), 1.0f, kLogo, 31, false},
        {"QMN Logo", OverlayState{}, 0.0f, kLogo, kLogo, true},
        {"QMN Logo rounded from 0.4", OverlayState{}, 0.4f, kLogo, kLogo, true},
        {"Gas Mask rounded from 0.6", OverlayState{}, 0.6f, kLogo, kGasMask, false},
        {"None", OverlayState{}, 2.0f, kLogo, 0, false},
        {"Logo Nodes", OverlayState{}, 3.0f, kLogo, 0, false},
        {"beyond the elements", OverlayState{}, 9.0f, kLogo, 0, false},
        {"below the elements", OverlayState{}, -3.0f, kLogo, 0, false},
        {"QMN Logo without its texture", OverlayState{}, 0.0f, 0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const OverlayChoice choice = ChooseOverlay(c.overlay, c.defaultAsset, c.logo, kGasMask);
        EXPECT_EQ(choice.texture, c.texture);
        if (choice.texture != 0) {
            EXPECT_EQ(choice.tinted, c.tinted);
        }
    }
}

TEST(OverlayTintTest, PinkTurnedByTheHueShiftOnlyWhenTinted)
{
    const TintColor pink = OverlayTint(true, 0.0f);
    EXPECT_EQ(pink.r, 1.0f);
    EXPECT_EQ(pink.g, 0.078f);
    EXPECT_EQ(pink.b, 0.576f);
    EXPECT_EQ(pink.a, 1.0f);

    const TintColor turned = OverlayTint(true, 0.5f);
    EXPECT_NEAR(turned.r, 0.078f, 1e-6f);  // the opposite hue: pink turns green
    EXPECT_EQ(turned.g, 1.0f);
    EXPECT_EQ(turned.a, 1.0f);

    const TintColor none = OverlayTint(false, 0.5f);
    EXPECT_EQ(none.r, 0.0f);
    EXPECT_EQ(none.g, 0.0f);
    EXPECT_EQ(none.b, 0.0f);
    EXPECT_EQ(none.a, 0.0f);
}

// --- logo nodes --------------------------------------------------------------------

TEST(LogoNodesTest, NineNodesPerFaceInOrder)
{
    const std::vector<TrackedFace> faces = {FaceAt(0.5f, 0.5f, 0.2f, 0.3f), FaceAt(0.2f, 0.3f, 0.1f, 0.1f)};
    const std::vector<LogoNode> nodes = LogoNodesOf(faces);
    ASSERT_EQ(nodes.size(), 18u);
    const float expected[9][2] = {
        {0.5f, 0.5f},  {0.4f, 0.65f}, {0.6f, 0.65f}, {0.4f, 0.35f}, {0.6f, 0.35f},
        {0.5f, 0.65f}, {0.5f, 0.35f}, {0.4f, 0.5f},  {0.6f, 0.5f},
    };
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(nodes[i].x, expected[i][0]);
        EXPECT_FLOAT_EQ(nodes[i].y, expected[i][1]);
        EXPECT_EQ(nodes[i].faceIndex, 0);
        EXPECT_EQ(nodes[i + 9].faceIndex, 1);
    }
    EXPECT_FLOAT_EQ(nodes[9].x, 0.2f);
    EXPECT_FLOAT_EQ(nodes[13].y, 0.25f);  // second face's bottom-right corner
    EXPECT_TRUE(LogoNodesOf({}).empty());
}

// The alpha of the line from node a to node b, or -1 when there is none.
float LineAlpha(const std::vector<FadedLine>& lines, const LogoNode& a, const LogoNode& b)
{
    for (const FadedLine& line : lines)
        if (line.x1 == a.x && line.y1 == a.y && line.x2 == b.x && line.y2 == b.y)
            return line.alpha;
    return -1.0f;
}

TEST(LogoNodesTest, OneFaceJoinsAllItsNodesFadingWithDistance)
{
    const std::vector<LogoNode> nodes = LogoNodesOf({FaceAt(0.5f, 0.5f, 0.2f, 0.3f)});
    const std::vector<FadedLine> lines = LogoNodeLines(nodes);
    EXPECT_EQ(lines.size(), 36u);
    for (int corner = 1; corner <= 4; ++corner)
        EXPECT_NEAR(LineAlpha(lines, nodes[0], nodes[corner]), 0.2453f, 5e-4f) << corner;
    EXPECT_NEAR(LineAlpha(lines, nodes[1], nodes[4]), 0.0467f, 5e-4f);  // opposite corners, 0.36 apart
    EXPECT_NEAR(LineAlpha(lines, nodes[2], nodes[3]), 0.0467f, 5e-4f);
    // Pairs run from each node to every later one.
    EXPECT_EQ(lines.front().x1, nodes[0].x);
    EXPECT_EQ(lines.front().y2, nodes[1].y);
    EXPECT_EQ(lines.back().x1, nodes[7].x);
    EXPECT_EQ(lines.back().x2, nodes[8].x);
}

TEST(LogoNodesTest, ReachIsHalfWithinAFaceAndLessBetweenFaces)
{
    // Faces of no size: their nine nodes share one place, so the lines within
    // a face have the top alpha 0.6 and those between faces fade with the
    // faces' distance, reaching no further than about 0.245.
    const struct {
        float distance;
        std::size_t crossLines;
        float crossAlpha;
    } cases[] = {{0.0f, 81, 0.6f}, {0.1f, 81, 0.26666668f}, {0.24f, 81, 0.024f}, {0.25f, 0, 0.0f}, {0.31f, 0, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        const std::vector<FadedLine> lines =
            LogoNodeLines(LogoNodesOf({FaceAt(0.3f, 0.5f), FaceAt(0.3f + c.distance, 0.5f)}));
        ASSERT_EQ(lines.size(), 72u + c.crossLines);
        for (const FadedLine& line : lines) {
            const bool cross = line.x1 != line.x2;
            EXPECT_NEAR(line.alpha, cross ? c.crossAlpha : 0.6f, 1e-5f);
        }
    }
    // Within a face the reach is 0.5: a face 0.8 wide keeps only the lines
    // shorter than about 0.409.
    const std::vector<FadedLine> wide = LogoNodeLines(LogoNodesOf({FaceAt(0.5f, 0.5f, 0.8f, 0.0f)}));
    for (const FadedLine& line : wide)
        EXPECT_LE(std::fabs(line.x2 - line.x1), 0.41f);
    EXPECT_LT(wide.size(), 36u);
}

TEST(LogoNodesTest, SpriteHalfSizeFollowsTheOverlayScale)
{
    EXPECT_FLOAT_EQ(LogoSpriteHalfSize(0.0f), 0.01f);
    EXPECT_FLOAT_EQ(LogoSpriteHalfSize(0.5f), 0.025f);
    EXPECT_FLOAT_EQ(LogoSpriteHalfSize(1.0f), 0.04f);
}

// --- network -----------------------------------------------------------------------

TEST(NetworkTest, NeedsTwoFacesWithinReach)
{
    EXPECT_TRUE(NetworkLines({}, 1.0f).empty());
    EXPECT_TRUE(NetworkLines({FaceAt(0.5f, 0.5f)}, 1.0f).empty());

    const struct {
        float distance;
        bool joined;
    } cases[] = {{0.0f, true}, {0.3f, true}, {0.59f, true}, {0.61f, false}, {0.9f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        const std::vector<TrackedFace> faces = {FaceAt(0.2f, 0.5f), FaceAt(0.2f, 0.5f + c.distance)};
        float time = 0.0f;
        for (int frame = 0; frame < 600; ++frame) {
            time += kStep;
            ASSERT_EQ(NetworkLines(faces, time).empty(), !c.joined) << "at " << time;
        }
    }
}

TEST(NetworkTest, PairsComeInListOrder)
{
    const std::vector<TrackedFace> faces = {FaceAt(0.3f, 0.3f), FaceAt(0.5f, 0.3f), FaceAt(0.4f, 0.5f)};
    // The first frame in which no pair glitches: one line per pair.
    float time = kStep;
    while (NetworkLines(faces, time).size() != 3 && time < 10.0f)
        time += kStep;
    const std::vector<FadedLine> lines = NetworkLines(faces, time);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_FLOAT_EQ(lines[0].x2, 0.5f);  // (0, 1)
    EXPECT_FLOAT_EQ(lines[1].x2, 0.4f);  // (0, 2)
    EXPECT_FLOAT_EQ(lines[2].x1, 0.5f);  // (1, 2)
}

TEST(NetworkTest, GlitchesMoveTheEndsBrightenAndAddASecondLine)
{
    // Centres 0.25 across and 0.15 up, about 0.29 apart: strength
    // (1 - 1.5 d)^2, brightened to 1.8 times while the pair glitches. A
    // minute of frames.
    const TrackedFace first = FaceAt(0.3f, 0.4f), second = FaceAt(0.55f, 0.55f);
    const float d = std::sqrt(0.25f * 0.25f + 0.15f * 0.15f);
    const float strength = (1.0f - 1.5f * d) * (1.0f - 1.5f * d);
    int glitches = 0, quiet = 0, run = 0;
    float time = 0.0f;
    for (int frame = 0; frame < 3600; ++frame) {
        time += kStep;
        SCOPED_TRACE(::testing::Message() << "at " << time);
        const std::vector<FadedLine> lines = NetworkLines({first, second}, time);
        if (lines.size() == 1) {
            ++quiet;
            run = 0;
            EXPECT_NEAR(lines[0].alpha, strength, 1e-5f);
            EXPECT_EQ(lines[0].x1, first.centerX);
            EXPECT_EQ(lines[0].y1, first.centerY);
            EXPECT_EQ(lines[0].x2, second.centerX);
            EXPECT_EQ(lines[0].y2, second.centerY);
            continue;
        }
        ASSERT_EQ(lines.size(), 2u);
        ++glitches;
        EXPECT_LE(++run, 12);  // a tenth of a slot of at most 2 s
        const FadedLine& main = lines[0];
        const FadedLine& echo = lines[1];
        EXPECT_NEAR(main.alpha, strength * 1.8f, 1e-5f);
        EXPECT_FLOAT_EQ(echo.alpha, 0.4f * main.alpha);
        EXPECT_LT(std::fabs(main.x1 - first.centerX), 0.065f);
        EXPECT_LT(std::fabs(main.y1 - first.centerY), 0.065f);
        EXPECT_LT(std::fabs(main.x2 - second.centerX), 0.065f);
        EXPECT_LT(std::fabs(main.y2 - second.centerY), 0.065f);
        const float o = echo.x1 - main.x1;
        EXPECT_LE(std::fabs(o), 0.015f + 1e-6f);
        EXPECT_NEAR(echo.y1 - main.y1, o, 1e-6f);
        EXPECT_NEAR(main.x2 - echo.x2, o, 1e-6f);
        EXPECT_NEAR(main.y2 - echo.y2, o, 1e-6f);
    }
    EXPECT_GT(glitches, 0);
    EXPECT_GT(quiet, glitches);
}

TEST(NetworkTest, CloseFacesGlitchAtFullAlpha)
{
    // At the same centre the line is fully opaque, and for centres closer
    // than about 0.17 a glitch stays at 1.
    const std::vector<TrackedFace> faces = {FaceAt(0.5f, 0.5f), FaceAt(0.5f, 0.6f)};
    EXPECT_EQ(NetworkLines({FaceAt(0.5f, 0.5f), FaceAt(0.5f, 0.5f)}, kStep)[0].alpha, 1.0f);
    float time = 0.0f;
    for (int frame = 0; frame < 3600; ++frame) {
        time += kStep;
        const std::vector<FadedLine> lines = NetworkLines(faces, time);
        if (lines.size() == 2) {
            EXPECT_EQ(lines[0].alpha, 1.0f);
            EXPECT_FLOAT_EQ(lines[1].alpha, 0.4f);
        }
    }
}

}  // namespace
