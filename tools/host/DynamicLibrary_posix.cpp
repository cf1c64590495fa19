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

// Under AddressSanitizer the library stays mapped after dlclose: the leak
// report at exit can only name functions of libraries still mapped then, and
// a plug-in's leak shown as "<unknown module>" tells nobody where it is. The
// plain build unloads for real, as a host does.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kKeepMapped = RTLD_NODELETE;
#else
constexpr int kKeepMapped = 0;
#endif

}  // namespace

std::unique_ptr<DynamicLibrary> OpenDynamicLibrary(const std::string& path, std::string& error)
{
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | kKeepMapped);
    if (handle == nullptr) {
        const char* reason = dlerror();
        error = reason != nullptr ? reason : "cannot open " + path;
        return nullptr;
    }
    error.clear();
    return std::make_unique<PosixLibrary>(handle);
}

}  // namespace host
