// The one translation unit that compiles the image decoder for the effect.
// Its size limit is the effect's own, so a header that claims a larger
// picture is refused before anything is allocated for it.
#include "effect/OverlayFileRules.h"

#define STBI_MAX_DIMENSIONS kMaxOverlaySide
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
