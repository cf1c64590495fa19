// What a run's log lines tell that its summary would hide: the face cascade
// never loaded, so no face was looked for, or the overlay file failed to
// load, so the "Default Asset" overlay stood in for it. Either run still
// ends like any other, so the tool says so in one line at the end.
//
// Guarantees: reads only the lines given; a plug-in that logs neither a
// cascade search nor an overlay load (another plug-in) gets no warning.
// Left to the caller: collecting every line the plug-in logged in the run.
#pragma once

#include <string>
#include <vector>

namespace render {

// Empty when nothing went wrong; else one line starting "Warning: ".
std::string RunWarning(const std::vector<std::string>& logLines);

}  // namespace render
