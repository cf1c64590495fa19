// The channel through which the effect's lines reach the host.
//
// HostLog hands the very same pointer to the host's callback, unchanged and
// unmeasured; with no callback set, or a null message, the line is dropped.
#pragma once

void HostLog(const char* message);
