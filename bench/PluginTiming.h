// Timing the whole plug-in as a host runs it: one instance per setting, the
// same input texture every frame, glFinish after each frame so the GL work
// the frame queued is inside its time.
//
// Guarantees: instantiation and parameter setting stay outside the timed
// frames; a frame the plug-in answers FF_FAIL, or a refused instance or
// value, fails with a message rather than timing nothing.
// Left to the caller: the current GL context and the loaded library.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Rounds.h"
#include "tools/host/GLHelpers.h"
#include "tools/host/PluginLibrary.h"
#include "tools/render/ParameterTable.h"
#include "tools/render/Picture.h"

namespace bench {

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
    RoundCounts counts;
};

// One instance of the plug-in, its values sent, run frame by frame.
class PluginFrames : public FrameSource {
public:
    PluginFrames(const host::PluginLibrary& plugin, const BenchScene& scene) : plugin(plugin), scene(scene) {}

    // Creates the instance and sends the values; false, with the reason, when
    // the plug-in refuses either.
    bool Start(const std::vector<render::ResolvedValue>& values, std::string& error);
    bool RunFrame(std::string& error) override;

    // The instance's first frame, the one that runs a pending overlay load.
    double FirstFrameMs() const { return firstFrameMs; }
    host::FFInstanceID Id() const { return instance ? instance->Id() : nullptr; }

private:
    const host::PluginLibrary& plugin;
    const BenchScene& scene;
    std::unique_ptr<host::Instance> instance;
    int framesRun = 0;
    double firstFrameMs = 0.0;
};

}  // namespace bench
