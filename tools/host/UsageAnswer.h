// How every tool answers for its usage: --help or -h prints it on stdout and
// ends the program with status 0; a wrong argument prints the problem and the
// usage on stderr and ends it with status 2.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

namespace host {

// The exit status when the arguments end the program before it does
// anything: help wins over error; nothing when neither was given.
inline std::optional<int> UsageAnswer(const char* program, const std::string& usage, bool help,
                                      const std::string& error)
{
    if (help) {
        std::fputs(usage.c_str(), stdout);
        return 0;
    }
    if (!error.empty()) {
        std::fprintf(stderr, "%s: %s\n\n%s", program, error.c_str(), usage.c_str());
        return 2;
    }
    return std::nullopt;
}

}  // namespace host
