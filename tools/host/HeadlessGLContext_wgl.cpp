// WGL side of the headless context: a hidden window of its own, a core debug
// context made with wglCreateContextAttribsARB (reached through a short-lived
// legacy context, as WGL requires), the host's own GLEW initialised on it, and
// the KHR_debug messages kept. Nothing is ever shown on screen.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "tools/host/HeadlessGLContext.h"
#include "tools/host/HostGL.h"

#include <GL/wglext.h>

#include "tools/host/GLDebugCapture.h"

namespace host {

// window owns deviceContext, which owns the pixel format that context was made for; Destroy
// releases them in the reverse order.
struct HeadlessGLContext::Native {
    HWND window = nullptr;
    HDC deviceContext = nullptr;
    HGLRC context = nullptr;
    GLDebugCapture debug;
};

namespace {

// The same class name serves every context in the process.
constexpr char kWindowClass[] = "ZevHeadlessGLContext";

// Must be called right after the failing call, before another system call replaces GetLastError.
std::string SystemError(const char* step)
{
    return std::string(step) + " failed (error " + std::to_string(GetLastError()) + ")";
}

bool RegisterWindowClass(std::string& error)
{
    // Registration is cached for the process, and ERROR_CLASS_ALREADY_EXISTS counts as success, so
    // repeated Creates do not fail here.
    static bool registered = false;
    if (registered)
        return true;
    WNDCLASSA windowClass{};
    // CS_OWNDC gives each window a private DC that keeps its pixel format, so the GetDC handle
    // stays usable for the window's life.
    windowClass.style = CS_OWNDC;
    // No messages are handled; default processing is enough for a window that is never shown.
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = kWindowClass;
    if (RegisterClassA(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        error = SystemError("RegisterClassA");
        return false;
    }
    registered = true;
    return true;
}

// A window's pixel format can be set only once, which is why each Create makes a new window.
bool SetWindowPixelFormat(HDC deviceContext, std::string& error)
{
    PIXELFORMATDESCRIPTOR format{};
    format.nSize = sizeof format;
    format.nVersion = 1;
    format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    format.iPixelType = PFD_TYPE_RGBA;
    format.cColorBits = 32;
    format.cAlphaBits = 8;
    format.cDepthBits = 24;
    format.cStencilBits = 8;
    format.iLayerType = PFD_MAIN_PLANE;
    // ChoosePixelFormat returns the nearest format it supports, which may differ from the request.
    const int chosen = ChoosePixelFormat(deviceContext, &format);
    if (chosen == 0) {
        error = SystemError("ChoosePixelFormat");
        return false;
    }
    if (!SetPixelFormat(deviceContext, chosen, &format)) {
        error = SystemError("SetPixelFormat");
        return false;
    }
    return true;
}

// wglCreateContextAttribsARB is an extension: only a current context can
// hand out its address.
PFNWGLCREATECONTEXTATTRIBSARBPROC FindCreateContextAttribs(HDC deviceContext, std::string& error)
{
    // Needs the pixel format already set on deviceContext.
    HGLRC legacy = wglCreateContext(deviceContext);
    if (legacy == nullptr) {
        error = SystemError("wglCreateContext");
        return nullptr;
    }
    PFNWGLCREATECONTEXTATTRIBSARBPROC create = nullptr;
    if (wglMakeCurrent(deviceContext, legacy)) {
        create = reinterpret_cast<PFNWGLCREATECONTEXTATTRIBSARBPROC>(
            reinterpret_cast<void*>(wglGetProcAddress("wglCreateContextAttribsARB")));
        // Released before deletion, so no deleted context is left current on the thread.
        wglMakeCurrent(nullptr, nullptr);
    }
    // The legacy context is deleted on every path, so only the attribs context survives.
    wglDeleteContext(legacy);
    if (create == nullptr)
        error = "wglCreateContextAttribsARB is missing";
    return create;
}

std::string GLString(GLenum name)
{
    const GLubyte* text = glGetString(name);
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

}  // namespace

HeadlessGLContext::HeadlessGLContext() : native(std::make_unique<Native>()) {}

HeadlessGLContext::~HeadlessGLContext()
{
    Destroy();
}

bool HeadlessGLContext::Create(int major, int minor, bool forwardCompatible)
{
    Destroy();
    if (!RegisterWindowClass(error))
        return false;
    // Without WS_VISIBLE and with no ShowWindow call, the window never appears; it exists only to
    // carry a DC.
    native->window = CreateWindowExA(0, kWindowClass, "", WS_OVERLAPPEDWINDOW, 0, 0, 64, 64, nullptr, nullptr,
                                     GetModuleHandleA(nullptr), nullptr);
    if (native->window == nullptr) {
        error = SystemError("CreateWindowExA");
        return false;
    }
    native->deviceContext = GetDC(native->window);
    if (native->deviceContext == nullptr || !SetWindowPixelFormat(native->deviceContext, error)) {
        // When GetDC fails, the || short-circuits before SetWindowPixelFormat runs, so the reason
        // is set here; otherwise SetWindowPixelFormat has already set it.
        if (native->deviceContext == nullptr)
            error = SystemError("GetDC");
        Destroy();
        return false;
    }
    const PFNWGLCREATECONTEXTATTRIBSARBPROC create = FindCreateContextAttribs(native->deviceContext, error);
    if (create == nullptr) {
        Destroy();
        return false;
    }
    // Zero ends the list. The flags always carry the debug bit, and the forward-compatible bit
    // only on request; for example 4.5 without it asks for a 4.5 core debug context.
    const int attributes[] = {
        WGL_CONTEXT_MAJOR_VERSION_ARB, major,
        WGL_CONTEXT_MINOR_VERSION_ARB, minor,
        WGL_CONTEXT_PROFILE_MASK_ARB, WGL_CONTEXT_CORE_PROFILE_BIT_ARB,
        WGL_CONTEXT_FLAGS_ARB,
        WGL_CONTEXT_DEBUG_BIT_ARB | (forwardCompatible ? WGL_CONTEXT_FORWARD_COMPATIBLE_BIT_ARB : 0),
        0};
    // A null share context means nothing is shared with another context.
    native->context = create(native->deviceContext, nullptr, attributes);
    if (native->context == nullptr) {
        error = SystemError("wglCreateContextAttribsARB");
        Destroy();
        return false;
    }
    if (!MakeCurrent()) {
        Destroy();
        return false;
    }
    // The host's GLEW: every core entry point by version, whatever the
    // extension string of a core context lists.
    glewExperimental = GL_TRUE;
    // glewInit loads entry points for the context current on this thread, so it must follow
    // MakeCurrent.
    const GLenum loaded = glewInit();
    if (loaded != GLEW_OK) {
        // glewGetErrorString returns unsigned bytes, hence the cast for std::string.
        error = std::string("glewInit failed: ") + reinterpret_cast<const char*>(glewGetErrorString(loaded));
        Destroy();
        return false;
    }
    native->debug.Attach();
    error.clear();
    return true;
}

void HeadlessGLContext::Destroy()
{
    if (native->context != nullptr) {
        // Detaching needs this context current; a context not current here is deleted without it.
        if (wglGetCurrentContext() == native->context) {
            GLDebugCapture::Detach();
            wglMakeCurrent(nullptr, nullptr);
        }
        wglDeleteContext(native->context);
        native->context = nullptr;
    }
    // The DC is released while the window still exists, and the window goes last.
    if (native->deviceContext != nullptr) {
        ReleaseDC(native->window, native->deviceContext);
        native->deviceContext = nullptr;
    }
    if (native->window != nullptr) {
        DestroyWindow(native->window);
        native->window = nullptr;
    }
}

bool HeadlessGLContext::MakeCurrent()
{
    if (native->context == nullptr) {
        error = "no context";
        return false;
    }
    // Binds to the window's own DC, the only one with the context's pixel format.
    if (!wglMakeCurrent(native->deviceContext, native->context)) {
        error = SystemError("wglMakeCurrent");
        return false;
    }
    return true;
}

bool HeadlessGLContext::IsCreated() const
{
    // Only the GL context marks creation; a window left from a failed Create is cleared by the
    // next Destroy.
    return native->context != nullptr;
}

std::string HeadlessGLContext::Renderer() const
{
    return GLString(GL_RENDERER);
}

std::string HeadlessGLContext::Version() const
{
    return GLString(GL_VERSION);
}

const std::vector<std::string>& HeadlessGLContext::DebugErrors() const
{
    return native->debug.Errors();
}

void HeadlessGLContext::ClearDebugErrors()
{
    // Empties the message list as well as the error list.
    native->debug.Clear();
}

const std::vector<std::string>& HeadlessGLContext::DebugMessages() const
{
    return native->debug.Messages();
}

}  // namespace host
