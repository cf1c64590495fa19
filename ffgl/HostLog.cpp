/*
 * Keeps the host's log callback, set by SetLogCallback, and forwards each non-null message through
 * it.
 */
#include "ffgl/HostLog.h"

#include "ffgl/FFGLPluginInfo.h"

HostLogCallback g_LogCallback = nullptr;

void HostLog(const char* message)
{
    if (g_LogCallback != nullptr && message != nullptr)
        g_LogCallback(message);
}

FFGL_EXPORT void SetLogCallback(HostLogCallback callback)
{
    g_LogCallback = callback;
}
