// The messages that a debug context reports through KHR_debug, kept for the
// tests to look at.
//
// Attach turns synchronous debug output on for the context current on the
// calling thread, enables every message and sends them to this object, which
// must outlive the context or be detached first (Detach, with that context
// current). Errors are GL_DEBUG_TYPE_ERROR messages except the shader
// compiler's: a failed compile is answered through its status and log, and
// the driver's echo of it is kept as a message only. Not thread-safe.
#pragma once

#include <string>
#include <vector>

namespace host {

class GLDebugCapture {
public:
    void Attach();
    static void Detach();

    const std::vector<std::string>& Errors() const { return errors; }
    const std::vector<std::string>& Messages() const { return messages; }
    void Clear();

    // Records one message as the driver's callback would.
    void Record(unsigned source, unsigned type, unsigned id, unsigned severity, const char* text);

private:
    std::vector<std::string> errors;
    std::vector<std::string> messages;
};

}  // namespace host
