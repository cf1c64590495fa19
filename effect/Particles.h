// The numbers behind the particles: the noise that stands in for a random
// generator, the birth of one particle, its step of ageing and motion, and
// the square and colour it is drawn with.
//
// Guarantees: pure single-precision functions; the particle stream is a
// function of the effect clock, the particle count, the faces and the
// parameter values only, so the same inputs always give the same particles.
// The pool itself (the effect's particles, particleCount and
// spawnAccumulator) is changed only by ZevFaceTracker::SpawnParticles and
// ZevFaceTracker::UpdateParticles, which never allocate.
// Left to the caller: drawing (ZevFaceTracker::DrawParticles).
#pragma once

#include <array>
#include <cstdint>

#include "effect/ColorHelpers.h"
#include "effect/Particle.h"
#include "effect/TrackedFace.h"

// The particle types of "Particles"; 0 is "Off".
enum ParticleType : std::int32_t {
    kSparks = 1,
    kEmbers = 2,
    kSmoke = 3,
    kData = 4,
};

// True for the types that spawn particles (1 to 4).
bool IsSpawningParticleType(std::int32_t type);

// An integer-noise hash of s: a value in [-1, 1).
float ParticleNoise(float s);

// Particles owed for a time step dt at "Particle Rate" `rate`: 5 a second at
// rate 0, 80 at rate 1.
float ParticlesOwed(float rate, float dt);

// What the pool may owe: `owed` kept within 0..kMaxParticles, NaN as 0. A
// wrong "Particle Rate" then leaves no debt and at most a pool's worth
// owed, which the deaths of the particles it made use up; valid rates stay
// inside both bounds and are left as they are.
float OwedWithinPool(float owed);

// Which of numFaces faces (at least 1) the particle with pool index `count`
// springs from at effect time `timeSeconds`.
std::int32_t SpawnFaceIndex(float timeSeconds, std::int32_t count, std::int32_t numFaces);

// Base values of a new particle before its type changes them: life in
// seconds (0.5 to 3), half side (0.002 to 0.02) and speed scale (0.02 to 0.1)
// for parameter values 0 to 1. The life is never longer than the 3 seconds
// of value 1, so every particle dies; a NaN life stays NaN, and StepParticle
// drops such a particle at its first step.
constexpr float kLongestBaseLife = 3.0f;  // "Particle Life" 1 x 2.5 + 0.5
float ParticleBaseLife(float life);
float ParticleBaseSize(float size);
float ParticleSpeedScale(float rate);

// The parameter values that shape new particles.
struct ParticleLook {
    std::int32_t type = 0;
    float rate = 0.0f;
    float size = 0.0f;
    float life = 0.0f;
};

// The particle born at pool index `count` on `face` at effect time
// `timeSeconds`, full of life (alpha 1).
Particle NewParticle(const ParticleLook& look, const TrackedFace& face, std::int32_t count, float timeSeconds);

// The factor that scales "Particle Gravity" by type: sparks and embers -0.5,
// smoke -0.3, data 0, anything else 1.
float GravityFactor(std::int32_t type);

// Ages the particle by dt and moves it; false when its life has run out or
// is NaN (it is then left unmoved and must be dropped).
bool StepParticle(Particle& particle, std::int32_t type, float gravity, float dt);

// The square of a particle: six (x, y) vertices, two triangles, 48 bytes.
using ParticleSquare = std::array<float, 12>;
ParticleSquare ParticleSquareOf(const Particle& particle);

// The colour a particle is drawn with; its stored colour is left as born.
RgbColor ParticleColor(const Particle& particle, float hueShift);
