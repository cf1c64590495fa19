// The only bench file that includes the effect's own header; it must not meet
// the host's OpenGL headers, since the effect reaches OpenGL through GLEW.
#include "WorstCasePeek.h"

#include "effect/ZevFaceTracker.h"

namespace bench {

DrawingLoad PeekDrawingLoad(const void* instance)
{
    // The identifier points at the framework's base class, the effect's
    // first and only base.
    const auto& effect = *static_cast<const ZevFaceTracker*>(static_cast<const CFFGLPlugin*>(instance));
    return DrawingLoad{static_cast<int>(effect.faces.size()), effect.particleCount};
}

}  // namespace bench
