// A headless OpenGL core-profile context for the host, with no window.
//
// Create makes a debug context of at least the version asked for, forward
// compatible if asked, and makes it current on the calling thread; the
// context lives until the object is destroyed (or Destroy), which releases
// it from the thread first. Every GL_DEBUG_TYPE_ERROR message that the driver
// reports while the context lives is collected, so tests can assert that a
// piece of work raised no GL error; the shader compiler's own diagnostics are
// kept as messages, not errors, because a failed compile is answered through
// its status, not as an error.
// The host reaches OpenGL through the system's own GL library, never through a
// plug-in's loader. One context per object; not thread-safe.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace host {

class HeadlessGLContext {
public:
    HeadlessGLContext();
    ~HeadlessGLContext();
    HeadlessGLContext(const HeadlessGLContext&) = delete;
    HeadlessGLContext& operator=(const HeadlessGLContext&) = delete;

    // False, with the reason in Error(), when no such context can be made.
    // A forward-compatible context, as some hosts make, refuses what the core
    // profile deprecates (lines wider than 1 among them).
    bool Create(int major = 4, int minor = 5, bool forwardCompatible = false);
    void Destroy();
    bool MakeCurrent();
    bool IsCreated() const;
    const std::string& Error() const { return error; }

    // GL_RENDERER and GL_VERSION of the current context.
    std::string Renderer() const;
    std::string Version() const;

    // Error messages reported since the last clear (ids and texts).
    const std::vector<std::string>& DebugErrors() const;
    void ClearDebugErrors();
    // Every debug message of any type since the last clear, for diagnostics.
    const std::vector<std::string>& DebugMessages() const;

    struct Native;  // the platform side's handles

private:
    std::unique_ptr<Native> native;
    std::string error;
};

}  // namespace host
