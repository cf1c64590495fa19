// How an overlay load went, and the last failure that was the file's own,
// remembered with the state of its file.
//
// A load that fails stays pending and is tried again on every frame; a file
// that claims a huge picture would then be decoded again on every frame,
// holding each one for a second or more. While the path and the file's stamp
// are those of the failure, the failure's log line is repeated instead of the
// decode. A file that appears, changes or is replaced shows a new stamp and
// is tried again on the next frame: the stamp knows which file the path
// names and when it last changed, so a good file renamed over the broken one
// or copied over it with its time kept (as sync clients, unpackers and cp -p
// leave it), with the broken one's length and time, is tried too.
//
// Only what the file holds, or its length, makes a failure the file's own. A
// failure that may pass (the file could not be opened or read whole, the
// path named no regular file or was refused as a device's, the system ran
// out of memory) is not remembered: the next frame tries again. Every choice
// of "Overlay Image", the same path included, forgets the failure too: a
// stamp can still miss a change (a file copied over within the clock tick of
// its last change, or one behind a Windows link).
#pragma once

#include <string>

#include "platform/Platform.h"

// No failure line when the load succeeded.
struct OverlayLoadOutcome {
    const char* failureLine = nullptr;  // one of the loader's constant lines
    bool fileAtFault = false;           // the failure lasts while the file stays as it is
};

class FailedOverlayLoad {
public:
    void Remember(const char* path, const platform::FileStamp& stamp, const char* logLine)
    {
        this->path = path;
        this->stamp = stamp;
        this->logLine = logLine;
    }

    void Forget() { logLine = nullptr; }

    // The log line of the remembered failure when it is of this path and
    // stamp; null otherwise.
    const char* LineFor(const char* path, const platform::FileStamp& stamp) const
    {
        return logLine != nullptr && this->path == path && this->stamp == stamp ? logLine : nullptr;
    }

private:
    std::string path;
    platform::FileStamp stamp;
    const char* logLine = nullptr;  // one of the loader's constant lines
};
