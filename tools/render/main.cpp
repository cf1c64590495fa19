// zev-render: shows the ZEV FaceTracker effect without a host. See UsageText.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/render/RenderOptions.h"
#include "tools/render/RenderSession.h"

int main(int argc, char** argv)
{
    const render::ParsedArguments parsed =
        render::ParseRenderArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.options.help) {
        std::fputs(render::UsageText().c_str(), stdout);
        return render::kExitDone;
    }
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "zev-render: %s\n\n%s", parsed.error.c_str(), render::UsageText().c_str());
        return render::kExitBadRequest;
    }
    if (parsed.options.list)
        return render::RunList(parsed.options.pluginPath);
    return render::RunRender(parsed.options);
}
