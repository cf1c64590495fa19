// EGL side of the headless context: Mesa's surfaceless platform, a core debug
// context made current with no surface, and its KHR_debug messages kept
// (GLDebugCapture). GL entry points come from the system's libOpenGL.
#include "tools/host/HeadlessGLContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "tools/host/GLDebugCapture.h"
#include "tools/host/HostGL.h"

#include <sstream>

namespace host {

// The platform state behind the pimpl; debug must outlive the context's callback, and Destroy
// detaches it before the context goes away.
struct HeadlessGLContext::Native {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    GLDebugCapture debug;
};

namespace {

// Reads eglGetError at once, before any later EGL call overwrites it.
std::string EglErrorText(const char* step)
{
    std::ostringstream text;
    text << step << " failed (EGL error 0x" << std::hex << eglGetError() << ")";
    return text.str();
}

// Every context of the process shares the one surfaceless display. It stays
// initialised until the process ends: terminating it unloads the driver, and
// with it the code that owns whatever the driver keeps for the process, so
// leak reports could no longer tell the driver's memory from ours.
EGLDisplay OpenSurfacelessDisplay(std::string& error)
{
    // With EGL_NO_DISPLAY this returns the client extensions, which are available before any
    // display exists.
    const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (extensions == nullptr || std::string(extensions).find("EGL_MESA_platform_surfaceless") == std::string::npos) {
        error = "EGL has no surfaceless platform (EGL_MESA_platform_surfaceless)";
        return EGL_NO_DISPLAY;
    }
    // An extension entry point, so it is looked up at run time rather than linked.
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr) {
        error = "eglGetPlatformDisplayEXT is missing";
        return EGL_NO_DISPLAY;
    }
    // Asking again with the same platform and native display returns the same display, so every
    // Create reaches the one shared display.
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) {
        error = EglErrorText("eglGetPlatformDisplayEXT");
        return EGL_NO_DISPLAY;
    }
    EGLint major = 0;
    EGLint minor = 0;
    // The version numbers are required outputs but are not used; initialising a display already
    // initialised is allowed.
    if (eglInitialize(display, &major, &minor) != EGL_TRUE) {
        error = EglErrorText("eglInitialize");
        return EGL_NO_DISPLAY;
    }
    return display;
}

EGLConfig ChooseConfig(EGLDisplay display)
{
    const EGLint attributes[] = {
        EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
        EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
        EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
        EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // Asks for one config and takes the first match.
    if (eglChooseConfig(display, attributes, &config, 1, &count) != EGL_TRUE || count < 1)
        return EGL_NO_CONFIG_KHR;  // surfaceless contexts need none
    return config;
}

}  // namespace

// native is never null for the object's life, so every method can dereference it.
HeadlessGLContext::HeadlessGLContext() : native(std::make_unique<Native>()) {}

HeadlessGLContext::~HeadlessGLContext()
{
    Destroy();
}

bool HeadlessGLContext::Create(int major, int minor, bool forwardCompatible)
{
    // Dropping any earlier context first lets a second Create replace the first.
    Destroy();
    native->display = OpenSurfacelessDisplay(error);
    if (native->display == EGL_NO_DISPLAY)
        return false;
    // EGL defaults each thread to OpenGL ES; without this the context would be an ES one.
    if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE) {
        error = EglErrorText("eglBindAPI(EGL_OPENGL_API)");
        Destroy();
        return false;
    }
    const EGLint attributes[] = {
        EGL_CONTEXT_MAJOR_VERSION, major,
        EGL_CONTEXT_MINOR_VERSION, minor,
        EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
        EGL_CONTEXT_OPENGL_DEBUG, EGL_TRUE,
        EGL_CONTEXT_OPENGL_FORWARD_COMPATIBLE, forwardCompatible ? EGL_TRUE : EGL_FALSE,
        EGL_NONE};
    // EGL_NO_CONTEXT as the share argument means no objects are shared with any other context.
    native->context = eglCreateContext(native->display, ChooseConfig(native->display), EGL_NO_CONTEXT, attributes);
    if (native->context == EGL_NO_CONTEXT) {
        error = EglErrorText("eglCreateContext");
        Destroy();
        return false;
    }
    // Binds with no surface; MakeCurrent leaves its own reason in error.
    if (!MakeCurrent()) {
        Destroy();
        return false;
    }
    // Attach issues GL calls, which act on the current context, so it must come after MakeCurrent.
    native->debug.Attach();
    error.clear();
    return true;
}

void HeadlessGLContext::Destroy()
{
    if (native->context != EGL_NO_CONTEXT) {
        // Detaching needs this context current; a context current elsewhere or nowhere is
        // destroyed without it.
        if (eglGetCurrentContext() == native->context) {
            GLDebugCapture::Detach();
            eglMakeCurrent(native->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        }
        eglDestroyContext(native->display, native->context);
        native->context = EGL_NO_CONTEXT;
    }
    // Only the handle is forgotten; the display is never terminated.
    native->display = EGL_NO_DISPLAY;
}

bool HeadlessGLContext::MakeCurrent()
{
    if (native->context == EGL_NO_CONTEXT) {
        error = "no context";
        return false;
    }
    if (eglMakeCurrent(native->display, EGL_NO_SURFACE, EGL_NO_SURFACE, native->context) != EGL_TRUE) {
        error = EglErrorText("eglMakeCurrent");
        return false;
    }
    return true;
}

bool HeadlessGLContext::IsCreated() const
{
    return native->context != EGL_NO_CONTEXT;
}

namespace {

std::string GLString(GLenum name)
{
    const GLubyte* text = glGetString(name);
    // glGetString returns null without a current context, which yields an empty string here.
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

}  // namespace

std::string HeadlessGLContext::Renderer() const
{
    return GLString(GL_RENDERER);
}

std::string HeadlessGLContext::Version() const
{
    return GLString(GL_VERSION);
}

// The reference stays valid for the object's life; Create and Destroy do not clear it.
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
