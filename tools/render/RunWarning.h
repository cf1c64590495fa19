// What a run's log lines tell that its summary would hide: the face cascade
// never loaded, so no face was looked for, or the overlay file failed to
// load, so the "Default Asset" overlay stood in for it. Either run still
// ends like any other, so the tool says so in one line at the end.
//
// Guarantees: keeps only the last line of the cascade search and the last
// of the overlay loads, however long the run; a plug-in that logs neither
// (another plug-in) gets no warning. Left to the caller: handing over every
// line the plug-in logs in the run.
#pragma once

#include <string>

namespace render {

class RunWarning {
public:
    void Notice(const std::string& logLine);

    // Empty when nothing went wrong; else one line starting "Warning: ".
    std::string Line() const;

private:
    std::string lastCascadeLine;
    std::string lastOverlayLine;
};

}  // namespace render
