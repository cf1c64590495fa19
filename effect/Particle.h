// One particle of an instance's fixed pool.
//
// A plain record: the particle steps spawn, move and draw it; nothing here
// allocates. Positions are normalised image units (0..1 across the output,
// y up); colour is before the hue shift.
#pragma once

struct Particle {
    float x = 0.0f;
    float y = 0.0f;
    float vx = 0.0f;  // image units per second
    float vy = 0.0f;
    float life = 0.0f;     // seconds left
    float maxLife = 0.0f;  // seconds of life at birth
    float size = 0.0f;     // half the side of the drawn square
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float alpha = 0.0f;
};

// Length of the pool: an instance is created with all of it, so spawning
// never allocates.
constexpr int kMaxParticles = 512;
