// A thread that waits on a pipe or a device can't be woken from here: past
// the watchdog's limit the process ends, and the test fails instead of
// hanging until ctest's timeout.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdio>

#include "tests/common/Watchdog.h"

namespace windows_suite {

class HangWatchdog {
private:
    watchdog::Watchdog watchdog{[] {
        std::fputs("a call has waited on what it opened past the limit\n", stderr);
        std::fflush(stderr);
        TerminateProcess(GetCurrentProcess(), 3);
    }};
};

}  // namespace windows_suite
