// The benchmark's output as it goes: each line leaves at once, and a long
// measurement says that it is still at work whenever the run has been quiet
// for kQuietSeconds, so no stretch of it goes without a line for more than
// that plus one frame.
//
// Guarantees: Say flushes stdout after every call. Left to the caller:
// calling StillAtWork often (after every frame), and printing through Say
// only, since the quiet time counts from Say's last line.
#pragma once

#include <string>

namespace bench {

constexpr double kQuietSeconds = 15.0;

// printf-style; the text should end with a line end.
void Say(const char* format, ...) __attribute__((format(printf, 1, 2)));

// "  ... still measuring WHAT (N s into the run)" when the run has been quiet
// for kQuietSeconds.
void StillAtWork(const std::string& what);

// Seconds since the first call of Say.
double SecondsIntoRun();

}  // namespace bench
