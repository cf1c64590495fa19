// Collects the lines a plug-in sends to the host log.
//
// A plug-in library keeps a single callback, so the collector is process-wide:
// Callback is the function handed to SetLogCallback, and every line it receives
// is copied (the plug-in's pointer is valid only during the call). Tests read
// and clear the lines between cases. Not thread-safe: plug-ins log on the
// thread the host calls them on.
#pragma once

#include <string>
#include <vector>

namespace host {

class LogCollector {
public:
    static void Callback(const char* message);

    static const std::vector<std::string>& Lines();
    static void Clear();

    // True when some collected line contains text.
    static bool Contains(const std::string& text);

    // Also writes every line to stderr (off by default).
    static void SetEcho(bool echo);
};

}  // namespace host
