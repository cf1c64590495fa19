// The last overlay load that failed, remembered with the state of its file.
//
// A load that fails stays pending and is tried again on every frame; a file
// that claims a huge picture would then be decoded again on every frame,
// holding each one for a second or more. While the path and the file's stamp
// are those of the failure, the failure's log line is repeated instead of the
// decode. A file that appears, changes or is replaced shows a new stamp and
// is tried again.
#pragma once

#include <string>

#include "platform/Platform.h"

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
