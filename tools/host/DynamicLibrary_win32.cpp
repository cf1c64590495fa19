// Win32 side of the library loader: LoadLibrary and GetProcAddress, as a
// Windows host loads its plug-ins; the system's own message text on failure.
// The path is UTF-8, as the host's other texts are; one that is not is taken
// in the ANSI code page.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "tools/host/DynamicLibrary.h"

namespace host {
namespace {

class WindowsLibrary final : public DynamicLibrary {
public:
    explicit WindowsLibrary(HMODULE module) : module(module) {}
    ~WindowsLibrary() override { FreeLibrary(module); }
    WindowsLibrary(const WindowsLibrary&) = delete;
    WindowsLibrary& operator=(const WindowsLibrary&) = delete;

    void* Symbol(const char* name) const override
    {
        return reinterpret_cast<void*>(GetProcAddress(module, name));
    }

private:
    HMODULE module;
};

std::string SystemMessage(DWORD code)
{
    char* text = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
        0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
    std::string message = length > 0 && text != nullptr ? std::string(text, length) : std::string();
    LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
        message.pop_back();
    return message + " (error " + std::to_string(code) + ")";
}

HMODULE LoadByPath(const std::string& path)
{
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.c_str(), -1, nullptr, 0);
    if (length <= 0)
        return LoadLibraryA(path.c_str());
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.c_str(), -1, wide.data(), length);
    return LoadLibraryW(wide.c_str());
}

}  // namespace

std::unique_ptr<DynamicLibrary> OpenDynamicLibrary(const std::string& path, std::string& error)
{
    HMODULE module = LoadByPath(path);
    if (module == nullptr) {
        error = "cannot load " + path + ": " + SystemMessage(GetLastError());
        return nullptr;
    }
    error.clear();
    return std::make_unique<WindowsLibrary>(module);
}

}  // namespace host
