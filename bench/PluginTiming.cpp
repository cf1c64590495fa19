#include "PluginTiming.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include "tools/render/EffectPeek.h"
#include "tools/render/ParameterPlan.h"

namespace bench {
namespace {

bool RunFrame(const host::Instance& instance, const BenchScene& scene, const host::FFGLTextureStruct& record)
{
    scene.Output().Bind();
    const bool done = instance.ProcessFrame(&record, scene.Output().Name()) == host::FF_SUCCESS;
    glFinish();
    return done;
}

}  // namespace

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

PluginMeasurement TimePlugin(const host::PluginLibrary& plugin, const std::string& pluginPath,
                             const BenchScene& scene, const std::vector<render::ResolvedValue>& values,
                             FrameCounts counts)
{
    PluginMeasurement measurement;
    host::Instance instance(plugin, scene.Viewport());
    if (!instance.Valid()) {
        measurement.error = "the plug-in refused to create an instance";
        return measurement;
    }
    if (!render::SendParameterValues(instance, values, measurement.error))
        return measurement;

    const host::FFGLTextureStruct record = scene.Input().Record();
    std::vector<double> times;
    for (int frame = 0; frame < counts.warmup + counts.timed; ++frame) {
        const Stopwatch stopwatch;
        if (!RunFrame(instance, scene, record)) {
            measurement.error = "the plug-in answered FF_FAIL for a frame";
            return measurement;
        }
        const double elapsedMs = stopwatch.ElapsedMs();
        if (frame == 0)
            measurement.firstFrameMs = elapsedMs;
        if (frame >= counts.warmup)
            times.push_back(elapsedMs);
    }
    measurement.stats = Summarise(times);
    const render::EffectPeek peek(pluginPath);
    measurement.facesInLastFrame = peek.TrackedFaces(instance.Id());
    measurement.cascadeLoaded = peek.CascadeLoaded(instance.Id());
    return measurement;
}

}  // namespace bench
