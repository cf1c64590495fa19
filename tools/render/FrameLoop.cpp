/*
 * Runs the render loop. Every frame rebinds the output framebuffer, hands the instance the one
 * input texture record, and counts the frames that fail. When the output names a single picture,
 * only the last frame is written; otherwise each frame goes to a numbered PNG. ReadUpright flips
 * the rows read back so the PNGs stand upright, and ProgressReport prints a rate line to stderr at
 * most once a second, never for the final frame.
 */
#include "tools/render/FrameLoop.h"

#include <chrono>
#include <cstdio>

#include "tools/host/GLHelpers.h"
#include "tools/host/PluginLibrary.h"
#include "tools/render/Picture.h"

namespace render {
namespace {

using Clock = std::chrono::steady_clock;

class ProgressReport {
public:
    explicit ProgressReport(int frameCount) : frameCount(frameCount), start(Clock::now()), lastReport(start) {}

    void FrameDone(int frame)
    {
        const Clock::time_point now = Clock::now();
        // For example, frame 60 reached 2.0 s after the start prints "30.0 frames a second".
        if (frame >= frameCount || now - lastReport < std::chrono::seconds(1))
            return;
        lastReport = now;
        const double seconds = std::chrono::duration<double>(now - start).count();
        std::fprintf(stderr, "zev-render: frame %d of %d (%.1f frames a second)\n", frame, frameCount,
                     frame / seconds);
    }

private:
    int frameCount;
    Clock::time_point start;
    Clock::time_point lastReport;
};

Picture ReadUpright(const host::Framebuffer& framebuffer)
{
    Picture picture;
    picture.width = static_cast<int>(framebuffer.Colour().Width());
    picture.height = static_cast<int>(framebuffer.Colour().Height());
    picture.rgba = framebuffer.ReadPixels();
    FlipRows(picture);
    return picture;
}

}  // namespace

FrameLoopResult RenderFrames(const host::Instance& instance, const host::Texture& input,
                             const host::Framebuffer& output, const RenderOptions& options)
{
    FrameLoopResult result;
    const bool singlePicture = IsSinglePictureOutput(options.output);
    result.writtenTo = options.output;
    const host::FFGLTextureStruct record = input.Record();
    ProgressReport progress(options.frames);

    output.Bind();
    output.Clear(0.0f, 0.0f, 0.0f, 1.0f);
    for (int frame = 1; frame <= options.frames; ++frame) {
        // Rebinding on every frame restores the host's framebuffer in case the plug-in bound
        // another.
        output.Bind();
        if (instance.ProcessFrame(&record, output.Name()) != host::FF_SUCCESS)
            ++result.failedFrames;
        // For a single picture only the last frame is read back, which avoids a readback on every
        // frame.
        if (!singlePicture || frame == options.frames) {
            const std::string path =
                singlePicture ? options.output : NumberedFramePath(options.output, frame, options.frames);
            // The first PNG that can't be written ends the loop; writeError holds why, and the
            // remaining frames are not drawn.
            if (!WritePng(path, ReadUpright(output), result.writeError))
                return result;
        }
        progress.FrameDone(frame);
    }
    return result;
}

}  // namespace render
