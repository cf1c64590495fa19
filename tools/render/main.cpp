// zev-render: shows the ZEV FaceTracker effect without a host. See UsageText.
#include <string>
#include <vector>

#include "tools/host/UsageAnswer.h"
#include "tools/render/RenderOptions.h"
#include "tools/render/RenderSession.h"

// Parses the arguments, lets UsageAnswer end the run with its status for help or a parse error,
// then either lists the plug-in's parameters or renders, returning that run's exit code.
int main(int argc, char** argv)
{
    const render::ParsedArguments parsed =
        render::ParseRenderArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (const auto status = host::UsageAnswer("zev-render", render::UsageText(), parsed.options.help, parsed.error))
        return *status;
    if (parsed.options.list)
        return render::RunList(parsed.options.pluginPath);
    return render::RunRender(parsed.options);
}
