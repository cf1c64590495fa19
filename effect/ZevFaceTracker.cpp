// The effect's parameter table, its setters and getters, and its factory.
#include "effect/ZevFaceTracker.h"

#include <cstring>
#include <exception>

#include "ffgl/HostLog.h"

namespace {

// One declared parameter. For option parameters the choices are the element
// names (element i has the value i); for file parameters they are the file
// extensions. member is null for the two file parameters, whose values are
// texts.
struct ParameterDeclaration {
    std::uint32_t index;
    const char* name;
    std::uint32_t type;
    float ZevFaceTracker::*member;
    const char* const* choices;
    std::uint32_t choiceCount;
};

constexpr const char* kOverlayExtensions[] = {"png", "jpg", "jpeg", "bmp", "tga", "gif"};
constexpr const char* kCascadeExtensions[] = {"xml"};
constexpr const char* kDefaultAssetNames[] = {"QMN Logo", "Gas Mask", "None", "Logo Nodes"};
constexpr const char* kFaceEffectNames[] = {"None", "Pixelate", "Glitch", "Distort", "Blur", "Negative", "Edge"};
constexpr const char* kParticleNames[] = {"Off", "Sparks", "Embers", "Smoke", "Data"};

template <std::size_t N>
constexpr ParameterDeclaration Choices(std::uint32_t index, const char* name, std::uint32_t type,
                                       float ZevFaceTracker::*member, const char* const (&choices)[N])
{
    return {index, name, type, member, choices, static_cast<std::uint32_t>(N)};
}

constexpr ParameterDeclaration Number(std::uint32_t index, const char* name, std::uint32_t type,
                                      float ZevFaceTracker::*member)
{
    return {index, name, type, member, nullptr, 0};
}

using Z = ZevFaceTracker;

// Row i declares parameter i: the table is also the index-to-member map.
constexpr ParameterDeclaration kParameters[] = {
    Choices(0, "Overlay Image", FF_TYPE_FILE, nullptr, kOverlayExtensions),
    Choices(1, "Default Asset", FF_TYPE_OPTION, &Z::defaultAsset, kDefaultAssetNames),
    Number(2, "Overlay Scale", FF_TYPE_STANDARD, &Z::overlayScale),
    Choices(3, "Face Effect", FF_TYPE_OPTION, &Z::faceEffect, kFaceEffectNames),
    Number(4, "Effect Intensity", FF_TYPE_STANDARD, &Z::effectIntensity),
    Number(5, "Show Network", FF_TYPE_BOOLEAN, &Z::showNetwork),
    Number(6, "Smooth", FF_TYPE_STANDARD, &Z::smooth),
    Choices(7, "Cascade Folder (any xml)", FF_TYPE_FILE, nullptr, kCascadeExtensions),
    Number(8, "Sensitivity", FF_TYPE_STANDARD, &Z::sensitivity),
    Number(9, "Hue Shift", FF_TYPE_STANDARD, &Z::hueShift),
    Number(10, "Network Thickness", FF_TYPE_STANDARD, &Z::networkThickness),
    Choices(11, "Particles", FF_TYPE_OPTION, &Z::particleType, kParticleNames),
    Number(12, "Particle Rate", FF_TYPE_STANDARD, &Z::particleRate),
    Number(13, "Particle Size", FF_TYPE_STANDARD, &Z::particleSize),
    Number(14, "Particle Life", FF_TYPE_STANDARD, &Z::particleLife),
    Number(15, "Particle Gravity", FF_TYPE_STANDARD, &Z::particleGravity),
    Number(16, "Min Face Size", FF_TYPE_STANDARD, &Z::minFaceSize),
    Number(17, "Scan Resolution", FF_TYPE_STANDARD, &Z::scanResolution),
    Number(18, "Edge Detect", FF_TYPE_STANDARD, &Z::edgeDetect),
    Number(19, "Frame Hold", FF_TYPE_STANDARD, &Z::frameHold),
    Number(20, "Desaturation", FF_TYPE_STANDARD, &Z::desaturation),
    Number(21, "Contrast", FF_TYPE_STANDARD, &Z::contrast),
    Number(22, "Pink Isolation", FF_TYPE_STANDARD, &Z::pinkIsolation),
    Number(23, "Chromatic Aberr", FF_TYPE_STANDARD, &Z::chromaticAberration),
};

constexpr std::uint32_t kParameterCount = sizeof(kParameters) / sizeof(kParameters[0]);

constexpr bool RowsFollowIndexes()
{
    for (std::uint32_t i = 0; i < kParameterCount; ++i)
        if (kParameters[i].index != i)
            return false;
    return true;
}
static_assert(kParameterCount == 24 && RowsFollowIndexes(), "row i must declare parameter i");

constexpr const char kCreatedLine[] = "Created ZEV FaceTracker v3.1 (look 1+2 aesthetics)";
constexpr std::uint32_t kOverlayImageIndex = 0;
constexpr std::uint32_t kCascadeFolderIndex = 7;

float ZevFaceTracker::*FloatMember(std::uint32_t index)
{
    return index < kParameterCount ? kParameters[index].member : nullptr;
}

// Copies text into a shared buffer: at most size - 1 characters, zeros after
// them, so the answer is always terminated.
char* CopyToTextBuffer(const std::string& text, char* buffer, std::size_t size)
{
    const std::size_t length = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(buffer, text.data(), length);
    std::memset(buffer + length, 0, size - length);
    return buffer;
}

FFMixed PointerAnswer(void* pointer)
{
    FFMixed answer;
    answer.Bits = 0;
    answer.PointerValue = pointer;
    return answer;
}

}  // namespace

char ZevFaceTracker::overlayPathBuffer[ZevFaceTracker::kTextBufferSize];
char ZevFaceTracker::cascadeFolderBuffer[ZevFaceTracker::kTextBufferSize];

ZevFaceTracker::ZevFaceTracker()
    : CFFGLPlugin(false)
{
    SetMinInputs(1);
    SetMaxInputs(1);

    for (const ParameterDeclaration& row : kParameters) {
        switch (row.type) {
        case FF_TYPE_FILE: {
            std::vector<std::string> extensions(row.choices, row.choices + row.choiceCount);
            DeclareFileParameter(row.index, row.name, extensions, "");
            break;
        }
        case FF_TYPE_OPTION:
            DeclareOptionParameter(row.index, row.name, row.choiceCount, 0.0f);
            for (std::uint32_t element = 0; element < row.choiceCount; ++element)
                SetOptionElement(row.index, element, row.choices[element], static_cast<float>(element));
            break;
        default:
            // The declared default is the member's initial value, so the two
            // can never disagree.
            DeclareParameter(row.index, row.name, row.type, GetFloatParameter(row.index));
            break;
        }
    }

    HostLog(kCreatedLine);
}

ZevFaceTracker::~ZevFaceTracker() = default;

FFResult ZevFaceTracker::SetFloatParameter(std::uint32_t index, float value)
{
    float ZevFaceTracker::*member = FloatMember(index);
    if (member == nullptr)
        return FF_FAIL;
    this->*member = value;
    return FF_SUCCESS;
}

float ZevFaceTracker::GetFloatParameter(std::uint32_t index)
{
    float ZevFaceTracker::*member = FloatMember(index);
    return member == nullptr ? 0.0f : this->*member;
}

FFResult ZevFaceTracker::SetTextParameter(std::uint32_t index, const char* text)
{
    if (text == nullptr)
        return FF_FAIL;
    if (index == kOverlayImageIndex) {
        // Decoding needs the GL context: the next frame loads it. Choosing
        // a file again is asking for it to be read again, whatever failed.
        overlay.path = text;
        overlay.needsLoad = true;
        failedOverlayLoad.Forget();
        return FF_SUCCESS;
    }
    if (index == kCascadeFolderIndex) {
        cascadeFolder = text;
        cascadeLoaded = false;
        LoadCascade();  // the outcome reaches the user through the log only
        return FF_SUCCESS;
    }
    return FF_FAIL;
}

FFMixed ZevFaceTracker::GetTextParameter(std::uint32_t index)
{
    if (index == kOverlayImageIndex)
        return PointerAnswer(CopyToTextBuffer(overlay.path, overlayPathBuffer, kTextBufferSize));
    if (index == kCascadeFolderIndex)
        return PointerAnswer(CopyToTextBuffer(cascadeFolder, cascadeFolderBuffer, kTextBufferSize));
    return PointerAnswer(nullptr);
}

FFResult CreateEffectInstance(CFFGLPlugin** out)
{
    if (out == nullptr)
        return FF_FAIL;
    try {
        *out = new ZevFaceTracker();
        return FF_SUCCESS;
    } catch (const std::exception&) {
        // Out of memory, or a dependency refusing to construct: no object.
        *out = nullptr;
        return FF_FAIL;
    }
}
