// The plug-in's registration record and its thumbnail, and the process-wide
// state of the entry point.
//
// The library holds exactly one CFFGLPluginInfo and one CFFGLThumbnail, both
// static objects built at load (the information first); each registers itself
// in its global as the last step of its constructor and lives as long as the
// library.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ffgl/FFGL.h"

class CFFGLPluginInfo {
public:
    CFFGLPluginInfo(PluginFactoryFunc factory, const char* uniqueId, const char* name,
                    std::uint32_t apiMajorVersion, std::uint32_t apiMinorVersion,
                    std::uint32_t pluginMajorVersion, std::uint32_t pluginMinorVersion,
                    std::uint32_t pluginType, const char* description, const char* about,
                    std::uint32_t extendedDataSize = 0, const void* extendedDataBlock = nullptr,
                    PluginHookFunc initHook = nullptr, PluginHookFunc deinitHook = nullptr);

    CFFGLPluginInfo(const CFFGLPluginInfo&) = delete;
    CFFGLPluginInfo& operator=(const CFFGLPluginInfo&) = delete;

    const PluginInfoStruct* GetPluginInfo() const { return &info; }
    const PluginExtendedInfoStruct* GetPluginExtendedInfo() const { return &extendedInfo; }
    PluginFactoryFunc GetFactory() const { return factory; }
    PluginHookFunc GetInitHook() const { return initHook; }
    PluginHookFunc GetDeinitHook() const { return deinitHook; }

private:
    PluginInfoStruct info{};
    PluginExtendedInfoStruct extendedInfo{};
    std::string about;
    std::string description;
    PluginFactoryFunc factory;
    PluginHookFunc initHook;
    PluginHookFunc deinitHook;
    std::vector<std::uint8_t> extendedData;
};

class CFFGLThumbnail {
public:
    // Takes over the caller's words (the vector is left empty) and sizes them
    // to exactly width x height, dropping extras or appending zero words.
    CFFGLThumbnail(std::uint32_t width, std::uint32_t height, std::vector<std::uint32_t>& pixels);

    CFFGLThumbnail(const CFFGLThumbnail&) = delete;
    CFFGLThumbnail& operator=(const CFFGLThumbnail&) = delete;

    std::uint32_t GetWidth() const { return width; }
    std::uint32_t GetHeight() const { return height; }
    const std::uint8_t* GetData() const { return data; }

private:
    std::uint32_t width;
    std::uint32_t height;
    std::vector<std::uint32_t> pixels;
    const std::uint8_t* data;
};

class CFFGLPlugin;

extern CFFGLPluginInfo* g_CurrentPluginInfo;
extern CFFGLPlugin* g_Prototype;
extern bool g_GlewInitTried;
extern bool g_GlewInitSucceeded;
extern HostLogCallback g_LogCallback;
extern CFFGLThumbnail* g_CurrentThumbnail;

CFFGLThumbnail* GetCurrentThumbnail();
FFResult InitialisePlugin();
// A new effect object from the registered factory; null when there is no
// factory or it answers FF_FAIL or stores null. An object handed back with
// FF_FAIL is deleted here.
std::unique_ptr<CFFGLPlugin> CreateThroughFactory();
