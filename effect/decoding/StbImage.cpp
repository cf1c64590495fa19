// The one translation unit that compiles the image decoder for the effect.
//
// Only the decoders for the file types that "Overlay Image" offers are
// compiled: the decoder picks its format from the content, not the name, so
// any other format compiled in could be reached under a .png name, and
// several of them mishandle hostile files in this decoder's version.
// Its size limit is the effect's own, so a header that claims a larger
// picture is refused before anything is allocated for it; its memory is
// capped and grows by doubling (DecoderMemory.h).
#include "effect/decoding/DecoderMemory.h"
#include "effect/decoding/OverlayFileRules.h"

#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_ONLY_GIF
#define STBI_NO_STDIO
#define STBI_MALLOC(size) DecoderAllocate(size)
#define STBI_REALLOC(block, size) DecoderReallocate(block, size)
#define STBI_FREE(block) DecoderFree(block)
#define STBI_MAX_DIMENSIONS kMaxOverlaySide
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
