// What the drawing tests read from the effect object itself: its tracked
// faces and live particles, which FFGL gives a host no way to ask for.
//
// The instance identifier is the address of the effect object, and the
// plug-in under test is built from this tree, so the layout is the same. The
// instance must be alive and belong to the library built here.
#pragma once

#include <vector>

namespace drawing_peek {

struct FaceBox {
    float x, y, width, height;  // smoothed rectangle, 0..1, y up
    float centerX, centerY;     // smoothed centre
};

struct ParticleSpot {
    float x, y, size, alpha;
};

std::vector<FaceBox> TrackedFaces(const void* instance);
std::vector<ParticleSpot> LiveParticles(const void* instance);

}  // namespace drawing_peek
