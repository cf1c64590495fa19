// The particles: their noise, birth, ageing, motion and removal on the
// effect's fixed pool, and the square and colour they are drawn with.
#include "effect/Particles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "effect/ZevFaceTracker.h"

namespace {

constexpr float kStep = 0.016666668f;  // one frame
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInfinity = std::numeric_limits<float>::infinity();

TrackedFace FaceAt(float centerX, float centerY, float width, float height)
{
    TrackedFace face;
    face.x = centerX - width * 0.5f;
    face.y = centerY - height * 0.5f;
    face.width = width;
    face.height = height;
    face.centerX = centerX;
    face.centerY = centerY;
    return face;
}

TEST(ParticleNoiseTest, KnownValuesAndRange)
{
    EXPECT_FLOAT_EQ(ParticleNoise(0.0f), 0.28179097f);
    EXPECT_FLOAT_EQ(ParticleNoise(1.0f), -0.69634807f);
    // Large arguments overflow the integer conversion; the hash must still
    // land in range and never read as NaN.
    for (float s : {-1.0e12f, -3.5f, 0.001f, 17.3f, 1.0e7f, 3.0e38f}) {
        const float value = ParticleNoise(s);
        EXPECT_GE(value, -1.0f) << s;
        EXPECT_LT(value, 1.0f) << s;
    }
    for (int i = 0; i < 100000; ++i) {
        const float value = ParticleNoise(static_cast<float>(i) * 0.37f);
        ASSERT_GE(value, -1.0f) << i;
        ASSERT_LT(value, 1.0f) << i;
    }
}

TEST(ParticleBaseValuesTest, LifeSizeAndSpeedFromTheParameters)
{
    const struct {
        float value;
        float life, size, speed;
    } cases[] = {
        {0.0f, 0.5f, 0.002f, 0.02f},
        {0.3f, 1.25f, 0.0074f, 0.044f},
        {0.5f, 1.75f, 0.011f, 0.06f},
        {1.0f, 3.0f, 0.02f, 0.1f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_FLOAT_EQ(ParticleBaseLife(c.value), c.life);
        EXPECT_FLOAT_EQ(ParticleBaseSize(c.value), c.size);
        EXPECT_FLOAT_EQ(ParticleSpeedScale(c.value), c.speed);
    }
}

TEST(ParticleBaseValuesTest, NoLifeOutlastsTheLongestValidOne)
{
    const struct {
        const char* what;
        float value;
        float life;
    } cases[] = {
        {"2", 2.0f, kLongestBaseLife},
        {"1e9", 1.0e9f, kLongestBaseLife},
        {"infinity", kInfinity, kLongestBaseLife},
        {"-1e9 stays short", -1.0e9f, -1.0e9f * 2.5f + 0.5f},
        {"minus infinity stays short", -kInfinity, -kInfinity},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ParticleBaseLife(c.value), c.life);
    }
    EXPECT_TRUE(std::isnan(ParticleBaseLife(kNaN)));
}

TEST(NewParticleTest, EachTypeHasItsLifeSizeSpeedAndColour)
{
    // Defaults: rate 0.5 (speed scale E = 0.06), size 0.3 (half side 0.0074),
    // life 0.5 (1.75 s).
    const float E = 0.06f;
    const struct {
        std::int32_t type;
        float life, size;
        float vxMax, vyMin, vyMax;
    } cases[] = {
        {kSparks, 1.75f, 0.00444f, 2 * E, 0.5f * E, 1.5f * E},
        {kEmbers, 1.75f, 0.00888f, 0.3f * E, 0.0f, 0.5f * E},
        {kSmoke, 2.625f, 0.0148f, 0.8f * E, 0.6f * 0.3f * E, 0.3f * E},
        {kData, 1.05f, 0.0037f, 3 * E, -3 * E, 3 * E},
    };
    const TrackedFace face = FaceAt(0.5f, 0.4f, 0.2f, 0.3f);
    for (const auto& c : cases) {
        const ParticleLook look{c.type, 0.5f, 0.3f, 0.5f};
        std::set<float> greens;
        for (int count = 0; count < 200; ++count) {
            SCOPED_TRACE(::testing::Message() << "type " << c.type << ", count " << count);
            const Particle p = NewParticle(look, face, count, 1.5f + count * kStep);
            ASSERT_FLOAT_EQ(p.life, c.life);
            ASSERT_EQ(p.maxLife, p.life);
            ASSERT_FLOAT_EQ(p.size, c.size);
            ASSERT_EQ(p.alpha, 1.0f);
            ASSERT_LE(std::fabs(p.vx), c.vxMax * 1.0001f);
            ASSERT_GE(p.vy, c.vyMin * 1.0001f - 1e-7f);
            ASSERT_LE(p.vy, c.vyMax * 1.0001f);
            // Born within 0.4 of the face's size around its centre.
            ASSERT_LE(std::fabs(p.x - face.centerX), 0.2f * 0.4f + 1e-6f);
            ASSERT_LE(std::fabs(p.y - face.centerY), 0.3f * 0.4f + 1e-6f);
            switch (c.type) {
            case kSparks:
                ASSERT_EQ(p.r, 1.0f);
                ASSERT_GE(p.g, 0.6f);
                ASSERT_EQ(p.b, 0.2f);
                break;
            case kEmbers:
                ASSERT_EQ(p.r, 1.0f);
                ASSERT_LE(p.g, 0.6f);
                ASSERT_EQ(p.b, 0.05f);
                break;
            case kSmoke:
                ASSERT_EQ(p.r, 0.6f);
                ASSERT_EQ(p.g, 0.6f);
                ASSERT_EQ(p.b, 0.7f);
                break;
            case kData: {
                const bool pink = p.r == 1.0f && p.g == 0.0f && p.b == 0.5f;
                const bool green = p.r == 0.22f && p.g == 1.0f && p.b == 0.08f;
                ASSERT_TRUE(pink || green);
                break;
            }
            }
            greens.insert(p.g);
        }
        // Sparks and embers vary their green; data come in both colours.
        EXPECT_GT(greens.size(), c.type == kSmoke ? 0u : 1u);
    }
}

TEST(SpawnFaceIndexTest, OneFaceTakesAllAndSeveralShareThem)
{
    std::set<std::int32_t> seen;
    for (int count = 0; count < 300; ++count) {
        EXPECT_EQ(SpawnFaceIndex(2.0f, count, 1), 0);
        const std::int32_t index = SpawnFaceIndex(2.0f + count * kStep, count, 3);
        ASSERT_GE(index, 0);
        ASSERT_LT(index, 3);
        seen.insert(index);
    }
    EXPECT_EQ(seen.size(), 3u);
}

TEST(StepParticleTest, GravityByType)
{
    const struct {
        std::int32_t type;
        float factor;
    } cases[] = {{kSparks, -0.5f}, {kEmbers, -0.5f}, {kSmoke, -0.3f}, {kData, 0.0f}, {5, 1.0f}, {0, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(GravityFactor(c.type), c.factor);
        // At the default "Particle Gravity" 0.3 each frame adds factor x -0.006
        // to the upward speed: +0.003 for sparks and embers, +0.0018 for smoke.
        Particle p;
        p.life = p.maxLife = 1.0f;
        p.vx = 0.1f;
        p.vy = 0.05f;
        ASSERT_TRUE(StepParticle(p, c.type, 0.3f * -0.02f, kStep));
        EXPECT_NEAR(p.vy - 0.05f, c.factor * -0.006f, 1e-7f);
        EXPECT_FLOAT_EQ(p.x, 0.1f * kStep);
        EXPECT_FLOAT_EQ(p.y, p.vy * kStep);
    }
}

TEST(StepParticleTest, AgesFadesAndGrowsOnlySmoke)
{
    Particle smoke;
    smoke.life = smoke.maxLife = 2.0f;
    smoke.size = 0.01f;
    Particle spark = smoke;
    ASSERT_TRUE(StepParticle(smoke, kSmoke, 0.0f, kStep));
    ASSERT_TRUE(StepParticle(spark, kSparks, 0.0f, kStep));
    EXPECT_EQ(smoke.life, 2.0f - kStep);
    EXPECT_EQ(smoke.alpha, (2.0f - kStep) / 2.0f);
    EXPECT_EQ(smoke.size, 0.01f + 5.0000002e-05f);
    EXPECT_EQ(spark.size, 0.01f);
    // Without gravity the path is a straight line.
    EXPECT_EQ(spark.vy, 0.0f);
    EXPECT_EQ(spark.x, 0.0f);

    Particle lastFrame;
    lastFrame.life = lastFrame.maxLife = kStep;  // reaches exactly 0
    EXPECT_FALSE(StepParticle(lastFrame, kSparks, 0.0f, kStep));
}

TEST(StepParticleTest, ALifeThatIsNotAboveZeroEnds)
{
    for (float life : {kNaN, -kInfinity, -1.0f, kStep}) {
        SCOPED_TRACE(life);
        Particle p;
        p.life = p.maxLife = life;
        EXPECT_FALSE(StepParticle(p, kSparks, 0.0f, kStep));
    }
}

TEST(ParticlesOwedTest, ThePoolOwesNoDebtAndAtMostItsLength)
{
    const struct {
        float owed;
        float kept;
    } cases[] = {
        {kNaN, 0.0f},
        {-kInfinity, 0.0f},
        {-1.0e9f, 0.0f},
        {-0.5f, 0.0f},
        {0.0f, 0.0f},
        {0.70833337f, 0.70833337f},
        {511.5f, 511.5f},
        {512.0f, 512.0f},
        {513.0f, 512.0f},
        {1.0e9f, 512.0f},
        {kInfinity, 512.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.owed);
        EXPECT_EQ(OwedWithinPool(c.owed), c.kept);
    }
}

TEST(ParticleDrawingTest, SquareAndColour)
{
    Particle p;
    p.x = 0.5f;
    p.y = 0.25f;
    p.size = 0.125f;
    p.r = 1.0f;
    const ParticleSquare square = ParticleSquareOf(p);
    const ParticleSquare expected = {0.375f, 0.125f, 0.625f, 0.125f, 0.625f, 0.375f,
                                     0.375f, 0.125f, 0.625f, 0.375f, 0.375f, 0.375f};
    EXPECT_EQ(square, expected);

    // The turn starts above 0.001, and the stored colour stays as born.
    EXPECT_EQ(ParticleColor(p, 0.001f).g, 0.0f);
    EXPECT_GT(ParticleColor(p, 0.0011f).g, 0.0f);
    EXPECT_NEAR(ParticleColor(p, 1.0f / 3.0f).g, 1.0f, 1e-5f);
    EXPECT_EQ(p.g, 0.0f);
}

// --- the pool of an effect ---------------------------------------------------------

// A pool of sparks on one face, at the default rate and life.
void StartPool(ZevFaceTracker& pool)
{
    pool.faces = {FaceAt(0.5f, 0.5f, 0.2f, 0.3f)};
    pool.particleType = kSparks;
    pool.timeSeconds = 3.0f;
}

// One frame of the particle step without drawing.
void PoolFrame(ZevFaceTracker& pool)
{
    pool.timeSeconds += kStep;
    pool.SpawnParticles(kStep);
    pool.UpdateParticles(kStep);
}

class ParticlePool : public ::testing::Test {
protected:
    void SetUp() override { StartPool(effect); }
    void Frame() { PoolFrame(effect); }

    ZevFaceTracker effect;
};

TEST_F(ParticlePool, AccumulatorSpawnsByTheRate)
{
    const struct {
        float rate;
        float perFrame;
        int fewest, most;
    } cases[] = {{0.5f, 0.70833337f, 0, 1}, {1.0f, 1.3333334f, 1, 2}, {0.0f, 5.0f * kStep, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        effect.particleRate = c.rate;
        effect.particleCount = 0;
        effect.spawnAccumulator = 0.0f;
        EXPECT_EQ(ParticlesOwed(c.rate, kStep), c.perFrame);
        int total = 0;
        for (int frame = 0; frame < 60; ++frame) {
            const int before = effect.particleCount;
            effect.SpawnParticles(kStep);
            const int spawned = effect.particleCount - before;
            ASSERT_GE(spawned, c.fewest);
            ASSERT_LE(spawned, c.most);
            ASSERT_GE(effect.spawnAccumulator, 0.0f);
            ASSERT_LT(effect.spawnAccumulator, 1.0f);
            total += spawned;
        }
        EXPECT_NEAR(total, 60 * c.perFrame, 1.0f);
    }
}

TEST_F(ParticlePool, NewParticlesTakeTheNextEntryAndTheParameters)
{
    effect.particleRate = 1.0f;
    effect.particleLife = 1.0f;
    effect.particleType = kSmoke;
    effect.SpawnParticles(kStep);
    ASSERT_EQ(effect.particleCount, 1);
    const Particle& born = effect.particles[0];
    EXPECT_FLOAT_EQ(born.maxLife, 4.5f);
    const ParticleLook look{kSmoke, 1.0f, effect.particleSize, 1.0f};
    const Particle expected = NewParticle(look, effect.faces[0], 0, effect.timeSeconds);
    EXPECT_EQ(born.x, expected.x);
    EXPECT_EQ(born.vy, expected.vy);
}

TEST_F(ParticlePool, RemovalKeepsSurvivorsInOrder)
{
    // Entries 1, 2, 5 and 8 run out in this update (5 reaching exactly 0).
    const std::vector<int> dying = {1, 2, 5, 8};
    for (int i = 0; i < 10; ++i) {
        effect.particles[i] = Particle{};
        effect.particles[i].x = static_cast<float>(i);
        const bool dies = std::find(dying.begin(), dying.end(), i) != dying.end();
        effect.particles[i].life = effect.particles[i].maxLife = dies ? (i == 5 ? kStep : kStep * 0.5f) : 1.0f;
    }
    effect.particleCount = 10;
    effect.particleGravity = 0.0f;
    effect.UpdateParticles(kStep);
    ASSERT_EQ(effect.particleCount, 6);
    const float survivors[] = {0, 3, 4, 6, 7, 9};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(effect.particles[i].x, survivors[i]) << i;
}

TEST_F(ParticlePool, FullPoolKeepsOwingAndFillsFreedEntriesAtOnce)
{
    for (int i = 0; i < kMaxParticles; ++i)
        effect.particles[i].life = effect.particles[i].maxLife = 10.0f;
    effect.particleCount = kMaxParticles;
    effect.spawnAccumulator = 0.5f;
    for (int frame = 0; frame < 20; ++frame)
        effect.SpawnParticles(kStep);
    EXPECT_EQ(effect.particleCount, kMaxParticles);
    EXPECT_NEAR(effect.spawnAccumulator, 0.5f + 20 * 0.70833337f, 1e-4f);

    // Ten particles die; the next spawn fills all ten free entries.
    for (int i = 0; i < 10; ++i)
        effect.particles[i * 7].life = kStep;
    effect.UpdateParticles(kStep);
    ASSERT_EQ(effect.particleCount, kMaxParticles - 10);
    const float owed = effect.spawnAccumulator + 0.70833337f;
    effect.SpawnParticles(kStep);
    EXPECT_EQ(effect.particleCount, kMaxParticles);
    EXPECT_NEAR(effect.spawnAccumulator, owed - 10.0f, 1e-4f);
}

TEST_F(ParticlePool, WithoutFacesNothingSpawnsWhileLiveParticlesGoOn)
{
    for (int frame = 0; frame < 10; ++frame)
        Frame();
    const int alive = effect.particleCount;
    ASSERT_GT(alive, 0);
    const float owed = effect.spawnAccumulator;
    const float firstY = effect.particles[0].y;

    effect.faces.clear();
    Frame();
    EXPECT_EQ(effect.particleCount, alive);
    EXPECT_EQ(effect.spawnAccumulator, owed);
    EXPECT_NE(effect.particles[0].y, firstY);  // still moving

    for (int frame = 0; frame < 200; ++frame)
        Frame();
    EXPECT_EQ(effect.particleCount, 0);  // all lived out their 1.75 s
    EXPECT_EQ(effect.spawnAccumulator, owed);
}

TEST_F(ParticlePool, TypesBeyondDataSpawnNothingButLiveParticlesGoOn)
{
    for (int frame = 0; frame < 10; ++frame)
        Frame();
    const int alive = effect.particleCount;
    const float owed = effect.spawnAccumulator;
    const Particle first = effect.particles[0];

    for (float type : {5.0f, 4.6f, 1000.0f}) {
        SCOPED_TRACE(type);
        effect.particleType = type;
        effect.SpawnParticles(kStep);
        EXPECT_EQ(effect.particleCount, alive);
        EXPECT_EQ(effect.spawnAccumulator, owed);
    }
    // They age and move, pulled by the factor 1 of unknown types.
    effect.particleType = 5.0f;
    effect.UpdateParticles(kStep);
    EXPECT_EQ(effect.particleCount, alive);
    EXPECT_LT(effect.particles[0].life, first.life);
    EXPECT_NEAR(effect.particles[0].vy - first.vy, 0.3f * -0.02f, 1e-6f);

    effect.particleType = 4.4f;  // rounds to "Data"
    const int before = effect.particleCount;
    effect.SpawnParticles(kStep);
    effect.SpawnParticles(kStep);
    EXPECT_GT(effect.particleCount, before);
}

// --- recovery from values outside the declared ranges ---------------------------

// Sparks at the default life of 1.75 s (105 frames).
constexpr int kDefaultLifeFrames = 105;

// Frames in which the pool must stay whole, whatever its parameters: it owes
// 0 to 512 particles and holds at most 512, none with a life longer than the
// longest a valid "Particle Life" gives sparks.
void FramesWithinBounds(ZevFaceTracker& pool, int frames)
{
    for (int frame = 0; frame < frames; ++frame) {
        PoolFrame(pool);
        ASSERT_GE(pool.spawnAccumulator, 0.0f) << "frame " << frame;
        ASSERT_LE(pool.spawnAccumulator, static_cast<float>(kMaxParticles)) << "frame " << frame;
        ASSERT_LE(pool.particleCount, kMaxParticles);
        for (int i = 0; i < pool.particleCount; ++i)
            ASSERT_LE(pool.particles[i].life, kLongestBaseLife) << "frame " << frame << ", particle " << i;
    }
}

// Frames at the default rate as a clean pool has them: 0 or 1 spawned a
// frame, less than one owed after it, 42.5 a second.
void ExpectNormalSpawning(ZevFaceTracker& pool, int frames)
{
    int total = 0;
    for (int frame = 0; frame < frames; ++frame) {
        const int before = pool.particleCount;
        pool.timeSeconds += kStep;
        pool.SpawnParticles(kStep);
        const int spawned = pool.particleCount - before;
        ASSERT_GE(spawned, 0) << "frame " << frame;
        ASSERT_LE(spawned, 1) << "frame " << frame;
        ASSERT_GE(pool.spawnAccumulator, 0.0f) << "frame " << frame;
        ASSERT_LT(pool.spawnAccumulator, 1.0f) << "frame " << frame;
        total += spawned;
        pool.UpdateParticles(kStep);
    }
    EXPECT_NEAR(total, static_cast<float>(frames) * 0.70833337f, 1.0f);
}

// A pool that never saw a bad value, after `frames` frames at `rate`.
int CleanPoolCount(float rate, int frames, float* owed = nullptr)
{
    ZevFaceTracker clean;
    StartPool(clean);
    clean.particleRate = rate;
    for (int frame = 0; frame < frames; ++frame)
        PoolFrame(clean);
    if (owed != nullptr)
        *owed = clean.spawnAccumulator;
    return clean.particleCount;
}

TEST(ParticlePoolRecovery, ABadRateLeavesNoDebtAndNoLastingSurplus)
{
    const struct {
        const char* what;
        float rate;
        int heldCount;  // particles alive while the rate is held
    } cases[] = {
        {"NaN spawns nothing", kNaN, 0},
        {"minus infinity spawns nothing", -kInfinity, 0},
        {"-1e9 spawns nothing", -1.0e9f, 0},
        {"infinity keeps the pool full", kInfinity, kMaxParticles},
        {"1e9 keeps the pool full", 1.0e9f, kMaxParticles},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ZevFaceTracker effect;
        StartPool(effect);
        effect.particleRate = c.rate;
        FramesWithinBounds(effect, 120);
        EXPECT_EQ(effect.particleCount, c.heldCount);

        // A full pool dies within one life and is refilled at once from the
        // (at most 512) owed; the refill dies within a second life, and what
        // the valid rate owed meanwhile comes out at once and dies within a
        // third.
        effect.particleRate = 0.5f;
        constexpr int kSettleFrames = 3 * kDefaultLifeFrames + 15;
        FramesWithinBounds(effect, kSettleFrames);
        ExpectNormalSpawning(effect, 60);
        EXPECT_NEAR(effect.particleCount, CleanPoolCount(0.5f, 120 + kSettleFrames + 60), 1);
    }
}

TEST(ParticlePoolRecovery, ABadLifeMakesNoParticleThatOutlivesTheLongestValidLife)
{
    const struct {
        const char* what;
        float life;
        int heldCount;  // particles alive after two seconds of the value
    } cases[] = {
        {"NaN: each particle ends at its first step", kNaN, 0},
        {"infinity lives 3 s", kInfinity, 160},
        {"1e9 lives 3 s", 1.0e9f, 160},
        {"minus infinity: each particle ends at its first step", -kInfinity, 0},
        {"-1e9: each particle ends at its first step", -1.0e9f, 0},
    };
    constexpr int kLongestLifeFrames = 180;  // sparks at "Particle Life" 1
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ZevFaceTracker effect;
        StartPool(effect);
        effect.particleRate = 1.0f;
        effect.particleLife = c.life;
        FramesWithinBounds(effect, 120);
        EXPECT_NEAR(effect.particleCount, c.heldCount, 1);

        effect.particleLife = 0.5f;
        FramesWithinBounds(effect, kLongestLifeFrames);
        for (int i = 0; i < effect.particleCount; ++i)
            ASSERT_EQ(effect.particles[i].maxLife, 1.75f) << "particle " << i;

        // The bad particles have died; the pool holds as many as one that
        // never saw the value.
        float cleanOwed = 0.0f;
        EXPECT_EQ(effect.particleCount, CleanPoolCount(1.0f, 120 + kLongestLifeFrames, &cleanOwed));
        EXPECT_EQ(effect.spawnAccumulator, cleanOwed);
    }
}

}  // namespace
