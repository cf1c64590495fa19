// The frame loop of the render tool: one input picture, the same texture on
// every frame, drawn by the plug-in into the host framebuffer, and the PNGs.
//
// Guarantees: each frame binds the framebuffer and sets its viewport as a
// host does, then calls the plug-in once; the framebuffer is cleared to
// opaque black only before the first frame, so frames that the effect leaves
// alone ("Frame Hold") keep the previous picture. Written PNGs stand upright.
// Progress goes to stderr about once a second on long runs. Left to the
// caller: the current GL context, a live instance and the plug-in's log.
#pragma once

#include <string>

#include "tools/render/RenderOptions.h"

namespace host {
class Instance;
class Texture;
class Framebuffer;
}  // namespace host

namespace render {

struct FrameLoopResult {
    int failedFrames = 0;     // frames the plug-in answered FF_FAIL
    std::string writtenTo;    // the PNG, or the folder of frames
    std::string writeError;   // set when a PNG could not be written
};

FrameLoopResult RenderFrames(const host::Instance& instance, const host::Texture& input,
                             const host::Framebuffer& output, const RenderOptions& options);

}  // namespace render
