// What the effect knows but FFGL gives a host no way to ask: how many faces
// an instance tracks, and whether it has a cascade loaded.
//
// FFGL's instance identifier is the address of the effect object. This tool
// is built from the same sources as the plug-in, so it may read that object
// directly. Guarantees: the peeks are only made when the library in use is
// the very file built from this tree (IsBuiltPlugin); otherwise they answer
// nothing. Left to the caller: an identifier that the plug-in gave out and
// has not yet de-instantiated, in this process.
#pragma once

#include <optional>
#include <string>

namespace render {

// The plug-in library built beside this tool.
std::string BuiltPluginPath();

// True when path names the same file as BuiltPluginPath().
bool IsBuiltPlugin(const std::string& path);

class EffectPeek {
public:
    // Enabled only for the library built from this tree.
    explicit EffectPeek(const std::string& loadedPluginPath);

    bool Enabled() const { return enabled; }
    std::optional<int> TrackedFaces(const void* instance) const;
    std::optional<bool> CascadeLoaded(const void* instance) const;

private:
    bool enabled;
};

}  // namespace render
