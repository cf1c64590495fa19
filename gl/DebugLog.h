// The developer's channel: shader errors go to the debugger output and to
// standard output, never to the host log.
#pragma once

void DebugLog(const char* text);
void DebugLogConcat(const char* prefix, const char* text);
