/*
 * Runs the tool's two jobs: listing the plug-in's parameter table, and rendering a picture through
 * the plug-in. RunRender loads the picture, loads and initialises the plug-in, reads its table and
 * plans the parameter values. RenderWithContext then creates the OpenGL context, texture,
 * framebuffer and instance, sends the values, renders the frames and reports the results. Plug-in
 * log lines go through PrintPluginLog to stderr and into one shared RunWarning, whose line is
 * printed at the end. Each stage returns its exit code through Fail at the first failure.
 */
#include "tools/render/RenderSession.h"

#include <cstdio>
#include <string>
#include <vector>

#include "tools/host/GLHelpers.h"
#include "tools/host/HeadlessGLContext.h"
#include "tools/host/PluginLibrary.h"
#include "tools/render/CascadeLocation.h"
#include "tools/render/EffectPeek.h"
#include "tools/render/FrameLoop.h"
#include "tools/render/ParameterPlan.h"
#include "tools/render/Picture.h"
#include "tools/render/RunWarning.h"

namespace render {
namespace {

// What the plug-in's log lines tell, for the warning at the end of the run.
RunWarning& LoggedWarning()
{
    // The log callback is a plain function that receives only the line, so the state it updates
    // lives in this function-local static for the whole run.
    static RunWarning warning;
    return warning;
}

void PrintPluginLog(const char* line)
{
    // A null line is printed and noticed as empty text rather than handed to %s.
    std::fprintf(stderr, "%s\n", line != nullptr ? line : "");
    LoggedWarning().Notice(line != nullptr ? line : "");
}

int Fail(int code, const std::string& message)
{
    std::fprintf(stderr, "zev-render: %s\n", message.c_str());
    return code;
}

// A library loaded, initialised and logging to stderr, as a host keeps it.
class LoadedPlugin {
public:
    bool Load(const std::string& path)
    {
        if (!library.Load(path))
            return false;
        // The callback is set before Initialise, so lines logged during initialisation are printed
        // and noticed too.
        library.SetLogCallback(PrintPluginLog);
        library.Initialise();
        return true;
    }
    ~LoadedPlugin()
    {
        // Only a loaded library is deinitialised; a failed Load leaves nothing to undo.
        if (library.IsLoaded())
            library.Deinitialise();
    }
    const host::PluginLibrary& Library() const { return library; }
    const std::string& Error() const { return library.Error(); }

private:
    host::PluginLibrary library;
};

std::string PluginPathOf(const std::string& chosen)
{
    // An empty choice means the plug-in path given by BuiltPluginPath.
    return chosen.empty() ? BuiltPluginPath() : chosen;
}

void WarnWithoutCascade(const ParameterTable& table, const ParameterPlan& plan)
{
    // The warning is printed only when the plan didn't set the cascade and the plug-in actually
    // has that parameter.
    if (!plan.setsCascade && FindParameter(table, kCascadeParameterName) != nullptr)
        std::fprintf(stderr, "zev-render: no face cascade file found; set \"%s\" to track faces\n",
                     kCascadeParameterName);
}

void ReportFaces(const EffectPeek& peek, const host::Instance& instance)
{
    if (const auto faces = peek.TrackedFaces(instance.Id()))
        std::printf("Faces tracked in the last frame: %d\n", *faces);
    else
        std::printf("Faces tracked in the last frame: unknown (the plug-in was not built with this tool)\n");
}

void ReportGLErrors(const host::HeadlessGLContext& context)
{
    const auto& errors = context.DebugErrors();
    if (!errors.empty())
        std::fprintf(stderr, "zev-render: OpenGL reported %zu errors; the first: %s\n", errors.size(),
                     errors.front().c_str());
}

void ReportWritten(const RenderOptions& options)
{
    if (IsSinglePictureOutput(options.output))
        std::printf("Wrote %s (%dx%d, frame %d)\n", options.output.c_str(), options.size.width,
                    options.size.height, options.frames);
    else
        std::printf("Wrote %d frames of %dx%d to %s (%s ...)\n", options.frames, options.size.width,
                    options.size.height, OutputFolderName(options.output).c_str(),
                    NumberedFrameName(1, options.frames).c_str());
}

// Everything that needs the GL context, in the order a host does it.
int RenderWithContext(const LoadedPlugin& plugin, const RenderOptions& options, const Picture& frameUpright,
                      const std::vector<ResolvedValue>& values)
{
    // The context is declared first, so it is destroyed last, after the instance, framebuffer and
    // texture declared below it.
    host::HeadlessGLContext context;
    if (!context.Create(4, 1))
        return Fail(kExitFailed, "no OpenGL context: " + context.Error());

    Picture bottomFirst = frameUpright;
    // The copy is turned into OpenGL's bottom-first row order, and the caller's upright picture
    // stays as it was.
    FlipRows(bottomFirst);
    const auto width = static_cast<std::uint32_t>(options.size.width);
    const auto height = static_cast<std::uint32_t>(options.size.height);
    const host::Texture input(width, height, bottomFirst.rgba.data());
    const host::Framebuffer output(width, height);
    host::Instance instance(plugin.Library(), host::FFGLViewportStruct{0, 0, width, height});
    if (!instance.Valid())
        return Fail(kExitFailed, "the plug-in refused to create an instance");

    std::string error;
    // All planned values are sent before the first frame is rendered.
    if (!SendParameterValues(instance, values, error))
        return Fail(kExitFailed, error);

    const FrameLoopResult result = RenderFrames(instance, input, output, options);
    // OpenGL errors are reported before the write error is checked, so they appear even when
    // writing failed.
    ReportGLErrors(context);
    if (!result.writeError.empty())
        return Fail(kExitFailed, result.writeError);
    ReportWritten(options);
    ReportFaces(EffectPeek(PluginPathOf(options.pluginPath)), instance);
    if (const std::string warning = LoggedWarning().Line(); !warning.empty())
        std::printf("%s\n", warning.c_str());
    // Frames the plug-in failed are checked only after the output is written and reported, so the
    // files exist even though the exit code says failed.
    if (result.failedFrames > 0)
        return Fail(kExitFailed, "the plug-in answered FF_FAIL for " + std::to_string(result.failedFrames) +
                                     " of " + std::to_string(options.frames) + " frames");
    return kExitDone;
}

}  // namespace

int RunList(const std::string& pluginPath)
{
    LoadedPlugin plugin;
    if (!plugin.Load(PluginPathOf(pluginPath)))
        return Fail(kExitFailed, "can't load the plug-in: " + plugin.Error());
    std::fputs(FormatParameterTable(ReadParameterTable(plugin.Library())).c_str(), stdout);
    return kExitDone;
}

int RunRender(const RenderOptions& options)
{
    Picture picture;
    std::string error;
    // The picture is loaded before the plug-in, so a bad input returns kExitBadRequest without the
    // library ever being loaded.
    if (!LoadPicture(options.input, picture, error))
        return Fail(kExitBadRequest, error);

    LoadedPlugin plugin;
    if (!plugin.Load(PluginPathOf(options.pluginPath)))
        return Fail(kExitFailed, "can't load the plug-in: " + plugin.Error());

    const ParameterTable table = ReadParameterTable(plugin.Library());
    const std::string cascadeFile = DefaultCascadeFile();
    const ParameterPlan plan = PlanParameterValues(table, options.assignments, cascadeFile);
    // An assignment the plan can't resolve is the user's request being wrong, so it gets
    // kExitBadRequest rather than kExitFailed.
    if (!plan.error.empty())
        return Fail(kExitBadRequest, plan.error);
    WarnWithoutCascade(table, plan);

    // The picture is fitted to the frame size before any OpenGL context exists.
    return RenderWithContext(plugin, options, FitPicture(picture, options.size.width, options.size.height),
                             plan.values);
}

}  // namespace render
