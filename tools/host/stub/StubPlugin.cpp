// A minimal effect plug-in with fixed, known answers, written against the
// host's own records. It lets the host library be checked without the real
// effect: information, a three-parameter table, a 2 x 1 thumbnail, instances
// that keep their values, log lines, and a frame that copies its input into
// the host's framebuffer. GL work uses direct state access only, so it leaves
// every binding as it found it.
#include <cstring>
#include <string>

// With this macro defined, glcorearb.h declares the GL entry points as functions, so the stub
// calls them directly.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include "tools/host/HostRecords.h"

using namespace host;

namespace {

// Null until the host calls SetLogCallback; until then, Log drops every line.
HostLogCallback g_log = nullptr;

void Log(const char* line)
{
    if (g_log != nullptr)
        g_log(line);
}

const PluginInfoStruct kInfo = {2, 1, {'S', 'T', 'U', 'B'}, "Stub Plug-in", FF_EFFECT};
const PluginExtendedInfoStruct kExtendedInfo = {1, 2, "Checks the host", "No rights reserved", 0, nullptr};

// The enumerators double as the parameter numbers the host sends, and kParameterCount sizes every
// per-parameter table.
enum : std::uint32_t { kAmount = 0, kMode = 1, kPicture = 2, kParameterCount = 3 };
const char* const kNames[kParameterCount] = {"Amount", "Mode", "Picture"};
const std::uint32_t kTypes[kParameterCount] = {FF_TYPE_STANDARD, FF_TYPE_OPTION, FF_TYPE_FILE};
// Picture's 0.0 is only the instance's starting float; the host is answered an empty string for
// it, as ParameterDefault shows.
const float kDefaults[kParameterCount] = {0.5f, 1.0f, 0.0f};
const char* const kModeElements[2] = {"One", "Two"};
const char* const kPictureExtensions[2] = {"png", "gif"};
// Two 32-bit RGBA pixels, matching the 2 x 1 size that ThumbnailRequest reports.
const std::uint32_t kThumbnail[2] = {0x11223344u, 0x55667788u};

// Each instance starts from the defaults and keeps its own copy of the picture path.
struct StubInstance {
    float values[kParameterCount] = {kDefaults[0], kDefaults[1], kDefaults[2]};
    std::string picture;
};

FFMixed Answer(std::uint32_t value)
{
    FFMixed answer;
    answer.Bits = value;
    return answer;
}

FFMixed AnswerPointer(const void* pointer)
{
    FFMixed answer;
    answer.PointerValue = const_cast<void*>(pointer);
    return answer;
}

// The float's bits are copied into a 32-bit integer with memcpy, which avoids reading one union
// member through another.
FFMixed AnswerFloat(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return Answer(bits);
}

// Reverses AnswerFloat, taking the float back out of the 32-bit value the host sent.
float FloatOf(FFMixed value)
{
    float result;
    std::memcpy(&result, &value.UIntValue, sizeof result);
    return result;
}

// An out-of-range index answers FF_FAIL. The file parameter answers a string literal, which lives
// for the whole program, so the host may read it after the call returns.
FFMixed ParameterDefault(std::uint32_t index)
{
    if (index >= kParameterCount)
        return Answer(FF_FAIL);
    if (kTypes[index] == FF_TYPE_FILE)
        return AnswerPointer("");
    return AnswerFloat(kDefaults[index]);
}

FFMixed ElementName(const GetParameterElementStruct* query)
{
    // Only Mode has elements; any other parameter, a null query or an element number of 2 or more
    // answers a null pointer.
    if (query == nullptr || query->ParameterNumber != kMode || query->ElementNumber >= 2)
        return AnswerPointer(nullptr);
    return AnswerPointer(kModeElements[query->ElementNumber]);
}

// The size is always 2 x 1. Pixels are copied only when the host supplies a buffer, so a host can
// first ask for the size with a null buffer and then pass one of at least 8 bytes.
FFMixed ThumbnailRequest(GetThumbnailStruct* query)
{
    if (query == nullptr)
        return Answer(FF_FAIL);
    query->width = 2;
    query->height = 1;
    if (query->rgbaPixelBuffer != nullptr)
        std::memcpy(query->rgbaPixelBuffer, kThumbnail, sizeof kThumbnail);
    return Answer(FF_SUCCESS);
}

FFMixed Instantiate(const FFGLViewportStruct* viewport)
{
    // A missing or zero-sized viewport refuses the instance. Otherwise the log gets a line such as
    // "Stub: instantiated 640x480".
    if (viewport == nullptr || viewport->width == 0 || viewport->height == 0)
        return Answer(FF_FAIL);
    const std::string line = "Stub: instantiated " + std::to_string(viewport->width) + "x" +
                             std::to_string(viewport->height);
    Log(line.c_str());
    // The new object's address becomes the instance identifier; it is deleted at
    // FF_DEINSTANTIATE_GL.
    return AnswerPointer(new StubInstance);
}

FFMixed SetParameter(StubInstance* instance, const SetParameterStruct* parameter)
{
    if (instance == nullptr || parameter == nullptr || parameter->ParameterNumber >= kParameterCount)
        return Answer(FF_FAIL);
    // The path is copied into the instance, so the host's text need not outlive the call, and a
    // null text is stored as empty. Every other parameter, Mode included, is stored as a float.
    if (parameter->ParameterNumber == kPicture) {
        const char* text = static_cast<const char*>(parameter->NewParameterValue.PointerValue);
        instance->picture = text != nullptr ? text : "";
    } else {
        instance->values[parameter->ParameterNumber] = FloatOf(parameter->NewParameterValue);
    }
    return Answer(FF_SUCCESS);
}

FFMixed GetParameter(StubInstance* instance, std::uint32_t index)
{
    if (instance == nullptr || index >= kParameterCount)
        return Answer(FF_FAIL);
    // The answer points into the instance's own string, which stays valid until the picture is set
    // again or the instance is deleted.
    if (index == kPicture)
        return AnswerPointer(instance->picture.c_str());
    return AnswerFloat(instance->values[index]);
}

// Copies the input picture into the host's framebuffer.
FFMixed ProcessOpenGL(StubInstance* instance, const ProcessOpenGLStruct* frame)
{
    // At least one input texture is required; only the first is used.
    if (instance == nullptr || frame == nullptr || frame->numInputTextures < 1 || frame->inputTextures == nullptr ||
        frame->inputTextures[0] == nullptr)
        return Answer(FF_FAIL);
    const FFGLTextureStruct& input = *frame->inputTextures[0];
    GLuint source = 0;
    // A temporary read framebuffer wraps the input texture. The blit copies width x height from
    // the origin to the origin of the host's framebuffer, and the temporary framebuffer is deleted
    // at once.
    glCreateFramebuffers(1, &source);
    glNamedFramebufferTexture(source, GL_COLOR_ATTACHMENT0, input.Handle, 0);
    const GLint width = static_cast<GLint>(input.Width);
    const GLint height = static_cast<GLint>(input.Height);
    glBlitNamedFramebuffer(source, frame->HostFBO, 0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                           GL_NEAREST);
    glDeleteFramebuffers(1, &source);
    return Answer(FF_SUCCESS);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) FFMixed plugMain(std::uint32_t code, FFMixed input,
                                                                   FFInstanceID instanceID)
{
    // The identifier is read as an instance pointer for every code, but only instance-specific
    // codes use it.
    auto* instance = static_cast<StubInstance*>(instanceID);
    switch (code) {
    case FF_GET_INFO:
        return AnswerPointer(&kInfo);
    case FF_GET_EXTENDED_INFO:
        return AnswerPointer(&kExtendedInfo);
    case FF_INITIALISE_V2:
    case FF_DEINITIALISE:
        return Answer(FF_SUCCESS);
    case FF_GET_NUM_PARAMETERS:
        return Answer(kParameterCount);
    case FF_GET_PARAMETER_NAME:
        return AnswerPointer(input.UIntValue < kParameterCount ? kNames[input.UIntValue] : nullptr);
    case FF_GET_PARAMETER_TYPE:
        return Answer(input.UIntValue < kParameterCount ? kTypes[input.UIntValue] : FF_FAIL);
    case FF_GET_PARAMETER_DEFAULT:
        return ParameterDefault(input.UIntValue);
    case FF_GET_NUM_PARAMETER_ELEMENTS:
        // Mode answers 2, the other valid parameters answer 0, and an out-of-range number answers
        // FF_FAIL; for example, parameter 5 answers FF_FAIL.
        return Answer(input.UIntValue == kMode ? 2u : (input.UIntValue < kParameterCount ? 0u : FF_FAIL));
    case FF_GET_PARAMETER_ELEMENT_NAME:
        return ElementName(static_cast<const GetParameterElementStruct*>(input.PointerValue));
    case FF_GET_NUM_FILE_PARAMETER_EXTENSIONS:
        // Unlike the element count, an out-of-range parameter answers 0 here, not FF_FAIL.
        return Answer(input.UIntValue == kPicture ? 2u : 0u);
    case FF_GET_FILE_PARAMETER_EXTENSION: {
        const auto* query = static_cast<const GetFileParameterExtensionStruct*>(input.PointerValue);
        if (query == nullptr || query->ParameterNumber != kPicture || query->ExtensionNumber >= 2)
            return AnswerPointer(nullptr);
        return AnswerPointer(kPictureExtensions[query->ExtensionNumber]);
    }
    case FF_GET_PLUGIN_CAPS:
        // Both the minimum and the maximum input-frame capability answer 1, so the stub takes
        // exactly one input; every other capability answers 0.
        return Answer(input.UIntValue == FF_CAP_MINIMUM_INPUT_FRAMES || input.UIntValue == FF_CAP_MAXIMUM_INPUT_FRAMES
                          ? 1u
                          : 0u);
    case FF_GET_THUMBNAIL:
        return ThumbnailRequest(static_cast<GetThumbnailStruct*>(input.PointerValue));
    case FF_INSTANTIATE_GL:
        return Instantiate(static_cast<const FFGLViewportStruct*>(input.PointerValue));
    case FF_DEINSTANTIATE_GL:
        if (instance == nullptr)
            return Answer(FF_FAIL);
        // After this the identifier points at freed memory and must not be sent again.
        delete instance;
        return Answer(FF_SUCCESS);
    case FF_SET_PARAMETER:
        return SetParameter(instance, static_cast<const SetParameterStruct*>(input.PointerValue));
    case FF_GET_PARAMETER:
        return GetParameter(instance, input.UIntValue);
    case FF_PROCESS_OPENGL:
        return ProcessOpenGL(instance, static_cast<const ProcessOpenGLStruct*>(input.PointerValue));
    default:
        return Answer(FF_FAIL);
    }
}

// A null callback is accepted and silences Log again.
extern "C" __attribute__((visibility("default"))) void SetLogCallback(HostLogCallback callback)
{
    g_log = callback;
}
