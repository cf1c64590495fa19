// Timing the whole plug-in as a host runs it: one instance per measurement,
// the same input texture every frame, glFinish after each frame so the GL
// work the frame queued is inside its time.
//
// Guarantees: instantiation and parameter setting stay outside the timed
// frames; a frame the plug-in answers FF_FAIL, or a refused instance or
// value, fails the measurement with a message rather than timing nothing.
// Left to the caller: the current GL context and the loaded library.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "FrameStats.h"
#include "tools/host/GLHelpers.h"
#include "tools/host/PluginLibrary.h"
#include "tools/render/ParameterTable.h"
#include "tools/render/Picture.h"

namespace bench {

struct FrameCounts {
    int warmup = 10;
    int timed = 60;
};

// The input texture and host framebuffer of one frame size.
class BenchScene {
public:
    // frameUpright: the fitted picture, top row first.
    explicit BenchScene(const render::Picture& frameUpright);

    const host::Texture& Input() const { return input; }
    const host::Framebuffer& Output() const { return output; }
    host::FFGLViewportStruct Viewport() const;

private:
    static render::Picture BottomFirst(render::Picture picture);

    host::Texture input;
    host::Framebuffer output;
};

// What a measurement on the real plug-in and the astronaut photograph needs.
struct PluginBenchSetup {
    const host::PluginLibrary& plugin;
    std::string pluginPath;
    const render::ParameterTable& table;
    std::string cascadeFile;
    const render::Picture& picture;  // top row first
    FrameCounts counts;
};

struct PluginMeasurement {
    FrameStats stats;
    double firstFrameMs = 0.0;             // the instance's first frame, warm-up or not
    std::optional<int> facesInLastFrame;   // when the peek is possible
    std::optional<bool> cascadeLoaded;     // likewise
    std::string error;                     // set when nothing was measured
};

PluginMeasurement TimePlugin(const host::PluginLibrary& plugin, const std::string& pluginPath,
                             const BenchScene& scene, const std::vector<render::ResolvedValue>& values,
                             FrameCounts counts);

}  // namespace bench
