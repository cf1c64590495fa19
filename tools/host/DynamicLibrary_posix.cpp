// POSIX side of the library loader: dlopen with every symbol bound at load and
// kept local to the library, as a host keeps each plug-in to itself.
#include "tools/host/DynamicLibrary.h"

#include <dlfcn.h>

namespace host {
namespace {

class PosixLibrary final : public DynamicLibrary {
public:
    explicit PosixLibrary(void* handle) : handle(handle) {}
    ~PosixLibrary() override { dlclose(handle); }
    PosixLibrary(const PosixLibrary&) = delete;
    PosixLibrary& operator=(const PosixLibrary&) = delete;

    void* Symbol(const char* name) const override { return dlsym(handle, name); }

private:
    void* handle;
};

}  // namespace

std::unique_ptr<DynamicLibrary> OpenDynamicLibrary(const std::string& path, std::string& error)
{
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = dlerror();
        error = reason != nullptr ? reason : "cannot open " + path;
        return nullptr;
    }
    error.clear();
    return std::make_unique<PosixLibrary>(handle);
}

}  // namespace host
