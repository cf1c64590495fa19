/*
 * Builds the fixed scene one plug-in instance draws into, and drives that instance frame by frame.
 * BenchScene uploads the picture once as the input texture, rows flipped bottom first, and sizes
 * the output framebuffer to match. PluginFrames::Start creates the instance over that viewport and
 * sends its values. Each RunFrame passes the same input record to ProcessFrame and waits with
 * glFinish. Start must run before RunFrame, which dereferences the instance.
 */
#include "PluginTiming.h"

// Makes glcorearb.h declare the GL functions, glFinish among them, as prototypes, so the call
// below links directly.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include "tools/render/ParameterPlan.h"

namespace bench {

BenchScene::BenchScene(const render::Picture& frameUpright)
    : input(static_cast<std::uint32_t>(frameUpright.width), static_cast<std::uint32_t>(frameUpright.height),
            BottomFirst(frameUpright).rgba.data()),
      output(static_cast<std::uint32_t>(frameUpright.width), static_cast<std::uint32_t>(frameUpright.height))
{
}

render::Picture BenchScene::BottomFirst(render::Picture picture)
{
    render::FlipRows(picture);
    return picture;
}

host::FFGLViewportStruct BenchScene::Viewport() const
{
    return {0, 0, input.Width(), input.Height()};
}

bool PluginFrames::Start(const std::vector<render::ResolvedValue>& values, std::string& error)
{
    instance = std::make_unique<host::Instance>(plugin, scene.Viewport());
    if (!instance->Valid()) {
        error = "the plug-in refused to create an instance";
        return false;
    }
    return render::SendParameterValues(*instance, values, error);
}

bool PluginFrames::RunFrame(std::string& error)
{
    const Stopwatch stopwatch;
    const host::FFGLTextureStruct record = scene.Input().Record();
    scene.Output().Bind();
    const bool done = instance->ProcessFrame(&record, scene.Output().Name()) == host::FF_SUCCESS;
    glFinish();
    // The stopwatch starts before the texture record and the bind, so the first frame's time
    // covers them as well as the glFinish.
    if (framesRun++ == 0)
        firstFrameMs = stopwatch.ElapsedMs();
    if (!done)
        error = "the plug-in answered FF_FAIL for a frame";
    return done;
}

}  // namespace bench
