// The one seam between the host and the operating system's library loader.
//
// OpenDynamicLibrary loads a shared library with every symbol resolved now and
// none of them made visible to later loads; the object unloads it when it is
// destroyed, so symbols found through it are valid only while it lives (a
// sanitizer build on POSIX keeps the code mapped until exit, for its leak
// report, but callers must not count on that). Only the loader's
// implementation file includes a system header.
#pragma once

#include <memory>
#include <string>

namespace host {

class DynamicLibrary {
public:
    virtual ~DynamicLibrary() = default;

    // Address of an exported symbol; null when the library has none of that name.
    virtual void* Symbol(const char* name) const = 0;
};

// Null on failure, with the loader's reason in error.
std::unique_ptr<DynamicLibrary> OpenDynamicLibrary(const std::string& path, std::string& error);

}  // namespace host
