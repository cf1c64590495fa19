// The benchmark's output as it goes: each line leaves at once, and while the
// run is at work a line says so whenever it has been quiet for kQuietSeconds,
// however long a single frame takes (a frame that loads a large overlay file
// may take longer than that on a busy machine).
//
// Guarantees: Say flushes stdout after every call; the quiet lines come from
// a thread of their own, started by the first StillAtWork and stopped at
// exit, and never cut into a line of Say. Left to the caller: printing
// through Say only, since the quiet time counts from its last line.
#pragma once

#include <string>

namespace bench {

constexpr double kQuietSeconds = 15.0;

// printf-style; the text should end with a line end.
void Say(const char* format, ...) __attribute__((format(printf, 1, 2)));

// What the run is at work on now, for the line "  ... still at work: WHAT
// (N s into the run)" that comes when it has been quiet for kQuietSeconds.
void StillAtWork(const std::string& what);

// No such line until the next StillAtWork.
void NoLongerAtWork();

// Seconds since the run began (the first use of this file's functions).
double SecondsIntoRun();

}  // namespace bench
