// The render tool's two runs, each answering the process exit code:
// 0 done; 1 the plug-in or OpenGL failed (no library, no context, refused
// instance or value, a frame answered FF_FAIL, a PNG not written); 2 the
// user's request can't be carried out (unreadable input, unknown parameter
// name, bad value). Messages go to stderr; results go to stdout, and after
// them one warning line when the log shows that the cascade or the overlay
// file never loaded (RunWarning.h).
#pragma once

#include <string>

#include "tools/render/RenderOptions.h"

namespace render {

constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;
constexpr int kExitBadRequest = 2;

// Prints the parameter table as a host sees it; needs no GL context.
int RunList(const std::string& pluginPath);

int RunRender(const RenderOptions& options);

}  // namespace render
