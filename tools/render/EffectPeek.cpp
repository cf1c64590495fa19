// The only file of the tools that includes the effect's own header. It must
// not meet the host's OpenGL headers: the effect reaches OpenGL through GLEW.
#include "tools/render/EffectPeek.h"

#include <filesystem>
#include <system_error>

#include "effect/ZevFaceTracker.h"

namespace render {
namespace {

// The identifier points at the object as the framework's base class, which
// is the effect's first and only base.
const ZevFaceTracker& EffectAt(const void* instance)
{
    return *static_cast<const ZevFaceTracker*>(static_cast<const CFFGLPlugin*>(instance));
}

}  // namespace

std::string BuiltPluginPath()
{
    return ZEV_BUILT_PLUGIN_PATH;
}

bool IsBuiltPlugin(const std::string& path)
{
    std::error_code error;
    return std::filesystem::equivalent(path, BuiltPluginPath(), error) && !error;
}

EffectPeek::EffectPeek(const std::string& loadedPluginPath) : enabled(IsBuiltPlugin(loadedPluginPath))
{
}

std::optional<int> EffectPeek::TrackedFaces(const void* instance) const
{
    if (!enabled || instance == nullptr)
        return std::nullopt;
    return static_cast<int>(EffectAt(instance).faces.size());
}

std::optional<bool> EffectPeek::CascadeLoaded(const void* instance) const
{
    if (!enabled || instance == nullptr)
        return std::nullopt;
    return EffectAt(instance).cascadeLoaded;
}

}  // namespace render
