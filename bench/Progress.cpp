#include "Progress.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

struct RunClock {
    Clock::time_point start = Clock::now();
    Clock::time_point lastLine = start;
};

RunClock& Run()
{
    static RunClock clock;
    return clock;
}

double SecondsSince(Clock::time_point then)
{
    return std::chrono::duration<double>(Clock::now() - then).count();
}

}  // namespace

void Say(const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    std::vprintf(format, arguments);
    va_end(arguments);
    std::fflush(stdout);
    Run().lastLine = Clock::now();
}

void StillAtWork(const std::string& what)
{
    if (SecondsSince(Run().lastLine) >= kQuietSeconds)
        Say("  ... still measuring %s (%.0f s into the run)\n", what.c_str(), SecondsIntoRun());
}

double SecondsIntoRun()
{
    return SecondsSince(Run().start);
}

}  // namespace bench
