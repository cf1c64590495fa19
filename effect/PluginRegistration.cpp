// The plug-in's registration: the only objects built when the library loads.
// The information must come first and the thumbnail second, so both live in
// this one translation unit, in this order.
#include <cstdint>
#include <vector>

#include "effect/Thumbnail.h"
#include "effect/ZevFaceTracker.h"
#include "ffgl/FFGLPluginInfo.h"

namespace {

// U+2014 EM DASH spelled as its UTF-8 bytes, so the text does not depend on
// the compiler's source or execution character set.
constexpr const char kDescription[] = "ZEV KU face tracker \xE2\x80\x94 overlay images on faces + network lines";
static_assert(sizeof(kDescription) - 1 == 63, "description length");

CFFGLPluginInfo pluginInfo(CreateEffectInstance, "QV26", "ZEV FaceTracker",
                           2, 1,  // FFGL API 2.1
                           2, 0,  // plug-in version 2.0
                           FF_EFFECT, kDescription, "Tarnwick Studios",
                           0, nullptr,          // no extended data
                           nullptr, nullptr);  // no init or deinit hook

CFFGLThumbnail MakeThumbnail()
{
    std::vector<std::uint32_t> pixels = DrawThumbnail();
    return CFFGLThumbnail(kThumbnailWidth, kThumbnailHeight, pixels);
}

CFFGLThumbnail thumbnail = MakeThumbnail();

}  // namespace
