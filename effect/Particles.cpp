/*
 * Keeps the effect's particle pool and the pure steps behind it. SpawnParticles carries a
 * fractional debt in spawnAccumulator and appends particles made by NewParticle after the live
 * ones. UpdateParticles runs each particle through StepParticle and closes up the array over the
 * dead, so entries 0 to particleCount-1 are the live particles. All randomness comes from
 * ParticleNoise of the clock and the pool count.
 */
#include "effect/Particles.h"

#include <algorithm>
#include <cmath>

#include "effect/Numeric.h"
#include "effect/ZevFaceTracker.h"

bool IsSpawningParticleType(std::int32_t type)
{
    // Any type from kSparks through kData spawns; for an index outside that range nothing is made.
    return type >= kSparks && type <= kData;
}

float ParticleNoise(float s)
{
    std::uint32_t n = static_cast<std::uint32_t>(TruncToInt(s * 127.1f) ^ TruncToInt(s * 311.7f));
    n = n ^ (n << 13);
    // Unsigned arithmetic wraps as the hash needs; the mask keeps 31 bits.
    const std::uint32_t m = (n * (n * n * 15731u + 789221u) - 771171059u) & 0x7FFFFFFFu;
    // Scaling the 31-bit value by about 2^-30 gives a number below about 2. The fmod folds a
    // rounded 2 back to 0, so the result lies in [-1, 1).
    return std::fmod(static_cast<float>(m) * 9.313226e-10f, 2.0f) - 1.0f;
}

float ParticlesOwed(float rate, float dt)
{
    // At rate 0 this is 5 x 1/60, about 0.083 particles a step, one every twelve steps or so. At
    // rate 1 it is 80/60, about 1.33.
    return (rate * 75.0f + 5.0f) * dt;
}

float OwedWithinPool(float owed)
{
    // "Unless above 0", so that NaN owes nothing as well.
    if (!(owed > 0.0f))
        return 0.0f;
    // The cap keeps a large rate or dt from building a debt the pool could never pay.
    return std::min(owed, static_cast<float>(kMaxParticles));
}

std::int32_t SpawnFaceIndex(float timeSeconds, std::int32_t count, std::int32_t numFaces)
{
    const float noise = ParticleNoise(timeSeconds * 17.3f + static_cast<float>(count));
    // Noise of exactly -1 gives trunc(numFaces), one past the end, and the modulo folds it to 0.
    // numFaces must be above 0; the caller returns early when there are no faces.
    return TruncToInt(std::fabs(noise) * static_cast<float>(numFaces)) % numFaces;
}

float ParticleBaseLife(float life)
{
    // std::min answers its first argument for NaN, which keeps it NaN.
    return std::min(life * 2.5f + 0.5f, kLongestBaseLife);
}

float ParticleBaseSize(float size)
{
    // 0.002 at size 0 and 0.020 at size 1, before the type's own factor.
    return size * 0.018f + 0.002f;
}

float ParticleSpeedScale(float rate)
{
    return rate * 0.08f + 0.02f;
}

namespace {

void SetColor(Particle& particle, float r, float g, float b)
{
    particle.r = r;
    particle.g = g;
    particle.b = b;
}

// Velocity, colour, life and size by type, from the base values already in
// the particle and the noise values Rk = ParticleNoise(d + k).
void ApplyType(Particle& particle, std::int32_t type, float speed, float d)
{
    const auto noise = [d](float k) { return ParticleNoise(d + k); };
    switch (type) {
    case kSparks:
        particle.vx = noise(2.0f) * speed * 2.0f;
        particle.vy = (noise(3.0f) * 0.5f + 1.0f) * speed;
        SetColor(particle, 1.0f, noise(4.0f) * 0.2f + 0.8f, 0.2f);
        particle.size = particle.size * 0.6f;
        break;
    case kEmbers:
        particle.vx = noise(2.0f) * speed * 0.3f;
        particle.vy = (noise(3.0f) * 0.5f + 0.5f) * (speed * 0.5f);
        SetColor(particle, 1.0f, noise(4.0f) * 0.3f + 0.3f, 0.05f);
        particle.size = particle.size * 1.2f;
        break;
    case kSmoke:
        particle.vx = noise(2.0f) * speed * 0.8f;
        particle.vy = (noise(3.0f) * 0.2f + 0.8f) * (speed * 0.3f);
        SetColor(particle, 0.6f, 0.6f, 0.7f);
        // maxLife follows the scaled life, so alpha, which is life over maxLife, still starts at
        // 1.
        particle.life = particle.life * 1.5f;
        particle.maxLife = particle.life;
        particle.size = particle.size * 2.0f;
        break;
    case kData:
        particle.vx = noise(2.0f) * speed * 3.0f;
        particle.vy = noise(3.0f) * speed * 3.0f;
        if (noise(5.0f) > 0.0f)
            SetColor(particle, 1.0f, 0.0f, 0.5f);
        else
            SetColor(particle, 0.22f, 1.0f, 0.08f);
        particle.life = particle.life * 0.6f;
        particle.maxLife = particle.life;
        particle.size = particle.size * 0.5f;
        break;
    default:
        break;
    }
}

}  // namespace

Particle NewParticle(const ParticleLook& look, const TrackedFace& face, std::int32_t count, float timeSeconds)
{
    const float d = static_cast<float>(count + 1) * 3.71f + timeSeconds * 7.13f;
    Particle particle;
    // The spawn point lies within 40 percent of the face's width and height on either side of its
    // centre.
    particle.x = ParticleNoise(d) * (face.width * 0.4f) + face.centerX;
    particle.y = ParticleNoise(d + 1.0f) * (face.height * 0.4f) + face.centerY;
    particle.life = ParticleBaseLife(look.life);
    particle.maxLife = particle.life;
    particle.size = ParticleBaseSize(look.size);
    ApplyType(particle, look.type, ParticleSpeedScale(look.rate), d);
    particle.alpha = 1.0f;
    return particle;
}

float GravityFactor(std::int32_t type)
{
    switch (type) {
    case kSparks:
    case kEmbers:
        return -0.5f;
    case kSmoke:
        return -0.3f;
    case kData:
        return 0.0f;
    default:
        return 1.0f;
    }
}

bool StepParticle(Particle& particle, std::int32_t type, float gravity, float dt)
{
    particle.life -= dt;
    // "Unless above 0", so that a NaN life ends as well.
    if (!(particle.life > 0.0f))
        return false;
    // The factor 60 turns the pull into one per 1/60 step. At "Particle Gravity" 1, a spark gains
    // -0.5 x -0.02 = 0.01 in vy each step, so it drifts up.
    particle.vy = ((GravityFactor(type) * gravity) * dt) * 60.0f + particle.vy;
    particle.x = particle.vx * dt + particle.x;
    particle.y = particle.vy * dt + particle.y;
    particle.alpha = particle.life / particle.maxLife;
    if (type == kSmoke)
        particle.size += 5.0000002e-05f;  // 0.003 a second, as the single-precision 0.003 x 1/60
    return true;
}

ParticleSquare ParticleSquareOf(const Particle& particle)
{
    const float x = particle.x;
    const float y = particle.y;
    const float s = particle.size;
    // Two triangles that share the bottom-left and top-right corners: six (x, y) vertices for one
    // square.
    return {
        x - s, y - s,
        x + s, y - s,
        x + s, y + s,
        x - s, y - s,
        x + s, y + s,
        x - s, y + s,
    };
}

RgbColor ParticleColor(const Particle& particle, float hueShift)
{
    RgbColor color{particle.r, particle.g, particle.b};
    if (hueShift > 0.001f)
        HueShiftColor(color.r, color.g, color.b, hueShift);
    return color;
}

// --- the pool of an effect -----------------------------------------------------

void ZevFaceTracker::SpawnParticles(float dt)
{
    // Types beyond "Data" have no particles of their own: nothing is owed.
    const std::int32_t type = OptionIndex(particleType);
    if (!IsSpawningParticleType(type) || faces.empty())
        return;

    // The fraction left after whole spawns carries into the next frame; a NaN sum resets the debt
    // to 0.
    spawnAccumulator = OwedWithinPool(ParticlesOwed(particleRate, dt) + spawnAccumulator);
    const ParticleLook look{type, particleRate, particleSize, particleLife};
    const auto numFaces = static_cast<std::int32_t>(faces.size());
    while (spawnAccumulator >= 1.0f) {
        // A full pool keeps what it owes, so the first spawn after particles
        // die fills the free entries at once.
        if (particleCount >= kMaxParticles)
            break;
        spawnAccumulator -= 1.0f;
        const std::int32_t count = particleCount;
        // The face is picked by noise of the clock and the slot about to be filled, not in turn.
        const TrackedFace& face = faces[static_cast<std::size_t>(SpawnFaceIndex(timeSeconds, count, numFaces))];
        particles[count] = NewParticle(look, face, count, timeSeconds);
        particleCount = count + 1;
    }
}

void ZevFaceTracker::UpdateParticles(float dt)
{
    const float gravity = particleGravity * -0.02f;
    const std::int32_t type = OptionIndex(particleType);
    int survivors = 0;
    for (int i = 0; i < particleCount; ++i) {
        // Each particle is stepped on a copy and written to the next survivor slot. That slot
        // never runs ahead of i, so no live entry is overwritten before it is read.
        Particle particle = particles[i];
        if (StepParticle(particle, type, gravity, dt))
            particles[survivors++] = particle;  // survivors close up in their old order
    }
    particleCount = survivors;
}
