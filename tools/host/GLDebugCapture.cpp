/*
 * Routes the driver's KHR_debug callbacks into a GLDebugCapture. Attach registers a free function
 * with this object as the user pointer, and that function casts it back and calls Record. Record
 * formats each message in hex and appends it to the message list, and also to the error list
 * unless it came from the shader compiler. With synchronous output the callback runs inside the GL
 * call that raised it, so entries follow call order.
 */
#include "tools/host/GLDebugCapture.h"

#include <sstream>

#include "tools/host/HostGL.h"

namespace host {
namespace {

void APIENTRY ReceiveDebugMessage(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei /*length*/,
                                  const GLchar* message, const void* user)
{
    // The user pointer arrives as const void*, but it was registered as a non-const this, so
    // casting the const away is sound.
    static_cast<GLDebugCapture*>(const_cast<void*>(user))->Record(source, type, id, severity, message);
}

}  // namespace

void GLDebugCapture::Attach()
{
    glEnable(GL_DEBUG_OUTPUT);
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    glDebugMessageCallback(&ReceiveDebugMessage, this);
    // Zero ids and a null list with GL_DONT_CARE everywhere enable every source, type and
    // severity.
    glDebugMessageControl(GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, GL_TRUE);
}

void GLDebugCapture::Detach()
{
    glDebugMessageCallback(nullptr, nullptr);
}

void GLDebugCapture::Clear()
{
    errors.clear();
    messages.clear();
}

void GLDebugCapture::Record(unsigned source, unsigned type, unsigned id, unsigned severity, const char* text)
{
    std::ostringstream line;
    line << "source 0x" << std::hex << source << " type 0x" << type << " id 0x" << id << " severity 0x" << severity
         << ": " << (text != nullptr ? text : "");
    messages.push_back(line.str());
    if (type == GL_DEBUG_TYPE_ERROR && source != GL_DEBUG_SOURCE_SHADER_COMPILER)
        errors.push_back(line.str());
}

}  // namespace host
