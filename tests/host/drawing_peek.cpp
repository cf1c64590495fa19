// The one host-test file that includes the effect's own header. It must not
// meet the host's OpenGL headers: the effect reaches OpenGL through GLEW.
#include "tests/host/drawing_peek.h"

#include "effect/ZevFaceTracker.h"

namespace drawing_peek {
namespace {

// The identifier points at the object as the framework's base class, the
// effect's first and only base.
const ZevFaceTracker& EffectAt(const void* instance)
{
    return *static_cast<const ZevFaceTracker*>(static_cast<const CFFGLPlugin*>(instance));
}

}  // namespace

std::vector<FaceBox> TrackedFaces(const void* instance)
{
    std::vector<FaceBox> boxes;
    for (const TrackedFace& face : EffectAt(instance).faces)
        boxes.push_back({face.x, face.y, face.width, face.height, face.centerX, face.centerY});
    return boxes;
}

std::vector<ParticleSpot> LiveParticles(const void* instance)
{
    const ZevFaceTracker& effect = EffectAt(instance);
    std::vector<ParticleSpot> spots;
    for (int i = 0; i < effect.particleCount; ++i) {
        const Particle& p = effect.particles[i];
        spots.push_back({p.x, p.y, p.size, p.alpha});
    }
    return spots;
}

}  // namespace drawing_peek
