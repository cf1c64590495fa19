#include "ffgl/FFGLPluginInfo.h"

#include <cstring>

#include "ffgl/FFGLPlugin.h"

// Constant-initialised, so they are in place before any static constructor of
// the library registers itself.
CFFGLPluginInfo* g_CurrentPluginInfo = nullptr;
CFFGLPlugin* g_Prototype = nullptr;
bool g_GlewInitTried = false;
bool g_GlewInitSucceeded = false;
CFFGLThumbnail* g_CurrentThumbnail = nullptr;

namespace {

// Fills a fixed-width field: the source's characters up to its first zero,
// then zeros. The source is read no further than the field is wide, so a
// source as long as the field leaves no terminator.
template <std::size_t Width>
void CopyFixedWidth(char (&field)[Width], const char* source)
{
    std::size_t position = 0;
    if (source != nullptr) {
        for (; position < Width && source[position] != '\0'; ++position)
            field[position] = source[position];
    }
    for (; position < Width; ++position)
        field[position] = '\0';
}

std::string TextOrEmpty(const char* text)
{
    return text != nullptr ? std::string(text) : std::string();
}

}  // namespace

CFFGLPluginInfo::CFFGLPluginInfo(PluginFactoryFunc factoryFunc, const char* uniqueId, const char* name,
                                 std::uint32_t apiMajorVersion, std::uint32_t apiMinorVersion,
                                 std::uint32_t pluginMajorVersion, std::uint32_t pluginMinorVersion,
                                 std::uint32_t pluginType, const char* descriptionText, const char* aboutText,
                                 std::uint32_t extendedDataSize, const void* extendedDataBlock,
                                 PluginHookFunc initHookFunc, PluginHookFunc deinitHookFunc)
    : about(TextOrEmpty(aboutText)),
      description(TextOrEmpty(descriptionText)),
      factory(factoryFunc),
      initHook(initHookFunc),
      deinitHook(deinitHookFunc)
{
    info.APIMajorVersion = apiMajorVersion;
    info.APIMinorVersion = apiMinorVersion;
    CopyFixedWidth(info.PluginUniqueID, uniqueId);
    CopyFixedWidth(info.PluginName, name);
    info.PluginType = pluginType;

    extendedInfo.PluginMajorVersion = pluginMajorVersion;
    extendedInfo.PluginMinorVersion = pluginMinorVersion;
    extendedInfo.Description = description.c_str();
    extendedInfo.About = about.c_str();

    // A block is kept only when both its size and its address are given.
    if (extendedDataSize != 0 && extendedDataBlock != nullptr) {
        const auto* bytes = static_cast<const std::uint8_t*>(extendedDataBlock);
        extendedData.assign(bytes, bytes + extendedDataSize);
        extendedInfo.FreeFrameExtendedDataSize = extendedDataSize;
        extendedInfo.FreeFrameExtendedDataBlock = extendedData.data();
    } else {
        extendedInfo.FreeFrameExtendedDataSize = 0;
        extendedInfo.FreeFrameExtendedDataBlock = nullptr;
    }

    g_CurrentPluginInfo = this;
}

CFFGLThumbnail::CFFGLThumbnail(std::uint32_t thumbnailWidth, std::uint32_t thumbnailHeight,
                               std::vector<std::uint32_t>& thumbnailPixels)
    : width(thumbnailWidth), height(thumbnailHeight)
{
    pixels.swap(thumbnailPixels);
    // Counted in 32 bits, like the byte count of the thumbnail request.
    const std::uint32_t wordCount = width * height;
    pixels.resize(wordCount, 0u);
    data = reinterpret_cast<const std::uint8_t*>(pixels.data());
    g_CurrentThumbnail = this;
}

CFFGLThumbnail* GetCurrentThumbnail()
{
    return g_CurrentThumbnail;
}

FFResult InitialisePlugin()
{
    if (g_CurrentPluginInfo == nullptr)
        return FF_FAIL;
    if (PluginHookFunc initHook = g_CurrentPluginInfo->GetInitHook()) {
        const FFResult hookAnswer = initHook();
        if (hookAnswer != FF_SUCCESS)
            return hookAnswer;
    }
    // Adopted only once the factory has answered, so a factory that fails (or
    // throws) half-way never leaves a prototype behind.
    if (g_Prototype == nullptr)
        g_Prototype = CreateThroughFactory().release();
    return g_Prototype != nullptr ? FF_SUCCESS : FF_FAIL;
}

std::unique_ptr<CFFGLPlugin> CreateThroughFactory()
{
    const PluginFactoryFunc factory = g_CurrentPluginInfo != nullptr ? g_CurrentPluginInfo->GetFactory() : nullptr;
    if (factory == nullptr)
        return nullptr;
    CFFGLPlugin* created = nullptr;
    const FFResult answer = factory(&created);
    // Owned from here on, whatever the answer: a factory may hand back an
    // object and still say it failed.
    std::unique_ptr<CFFGLPlugin> owned(created);
    if (answer == FF_FAIL)
        owned.reset();
    return owned;
}
