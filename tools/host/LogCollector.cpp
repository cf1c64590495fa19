#include "tools/host/LogCollector.h"

#include <cstdio>

namespace host {
namespace {

std::vector<std::string>& CollectedLines()
{
    static std::vector<std::string> lines;
    return lines;
}

bool g_echo = false;

}  // namespace

void LogCollector::Callback(const char* message)
{
    // A plug-in that passes null is at fault, but a host must not fall over.
    const std::string line = message != nullptr ? message : "";
    CollectedLines().push_back(line);
    if (g_echo)
        std::fprintf(stderr, "[plug-in log] %s\n", line.c_str());
}

const std::vector<std::string>& LogCollector::Lines()
{
    return CollectedLines();
}

void LogCollector::Clear()
{
    CollectedLines().clear();
}

bool LogCollector::Contains(const std::string& text)
{
    for (const std::string& line : CollectedLines()) {
        if (line.find(text) != std::string::npos)
            return true;
    }
    return false;
}

void LogCollector::SetEcho(bool echo)
{
    g_echo = echo;
}

}  // namespace host
