/*
 * Writes a line to the debugger output with a newline, and to standard output; DebugLogConcat
 * joins prefix and text first.
 */
#include "gl/DebugLog.h"

#include <iostream>
#include <sstream>

#include "platform/Platform.h"

void DebugLog(const char* text)
{
    platform::DebuggerOutput(text);
    platform::DebuggerOutput("\n");
    std::cout << text << std::endl;
}

void DebugLogConcat(const char* prefix, const char* text)
{
    std::ostringstream joined;
    joined << prefix << text;
    DebugLog(joined.str().c_str());
}
