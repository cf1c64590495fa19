// The declared parameter table of a plug-in object, its input counts and its
// capability flags.
//
// Records are kept in declaration order and looked up by a linear walk that
// takes the first record whose id matches; there is no map. Every text is the
// record's own copy, so addresses handed out stay valid for the object's life
// (the table is complete when the effect's constructor returns).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ffgl/FFGL.h"

// Text and file parameters carry C strings; every other type a float.
inline bool IsTextParameterType(std::uint32_t type)
{
    return type == FF_TYPE_TEXT || type == FF_TYPE_FILE;
}

struct ParameterElement {
    std::string name;
    float value = 0.0f;
};

struct ParameterRecord {
    std::uint32_t id = 0;
    std::string name;
    std::string displayName;
    std::uint32_t type = FF_TYPE_STANDARD;
    std::vector<ParameterElement> elements;
    std::vector<std::uint32_t> separators;
    std::uint32_t usage = 0;
    bool visible = true;
    float min = 0.0f;
    float max = 1.0f;
    float defaultValue = 0.0f;
    std::string defaultText;
    std::vector<std::string> fileExtensions;
    std::uint64_t pendingEvents = 0;
    std::string group;
};

class CFFGLPluginManager {
public:
    explicit CFFGLPluginManager(bool topLeftTextureOrientationSupported);
    virtual ~CFFGLPluginManager();

    CFFGLPluginManager(const CFFGLPluginManager&) = delete;
    CFFGLPluginManager& operator=(const CFFGLPluginManager&) = delete;

    // Queries. Results written as FF_FAIL, counts or float bits are 32-bit.
    std::uint32_t GetNumParameters() const;
    const char* GetParameterName(std::uint32_t index) const;
    FFMixed GetParameterDefault(std::uint32_t index) const;
    std::uint32_t GetParameterType(std::uint32_t index) const;
    std::uint32_t GetNumParameterElements(std::uint32_t index) const;
    std::uint32_t GetParameterUsage(std::uint32_t index) const;
    const char* GetParameterElementName(std::uint32_t index, std::uint32_t element) const;
    std::uint32_t GetParameterElementDefault(std::uint32_t index, std::uint32_t element) const;
    FFResult SetParameterElementValue(std::uint32_t index, std::uint32_t element, float value);
    void GetParameterRange(std::uint32_t index, float& min, float& max) const;
    std::uint32_t GetNumFileParameterExtensions(std::uint32_t index) const;
    const char* GetFileParameterExtension(std::uint32_t index, std::uint32_t position) const;
    std::uint32_t GetParameterVisibility(std::uint32_t index) const;
    std::uint32_t GetNumPendingParameterEvents() const;
    std::uint32_t TakeParameterEvents(ParameterEventStruct* events, std::uint32_t capacity);
    std::uint32_t GetNumElementSeparators(std::uint32_t index) const;
    std::uint32_t GetSeparatorElementIndex(std::uint32_t index, std::uint32_t position) const;
    std::string GetParameterGroup(std::uint32_t index) const;
    std::string GetParameterDisplayName(std::uint32_t index) const;
    std::int32_t GetMinInputs() const { return minInputs; }
    std::int32_t GetMaxInputs() const { return maxInputs; }
    bool IsTimeSupported() const { return timeSupported; }
    bool IsTopLeftTextureOrientationSupported() const { return topLeftSupported; }
    void EnableTopLeftTextureOrientation() { topLeftEnabled = 1; }
    std::uint32_t IsTopLeftTextureOrientationEnabled() const { return topLeftEnabled; }

protected:
    // Declarations, made by an effect's constructor.
    void DeclareParameter(std::uint32_t index, const char* name, std::uint32_t type, float defaultValue);
    void DeclareOptionParameter(std::uint32_t index, const char* name, std::uint32_t elementCount,
                                float defaultValue);
    void SetOptionElement(std::uint32_t index, std::uint32_t position, const char* name, float value);
    void DeclareFileParameter(std::uint32_t index, const char* name, std::vector<std::string>& extensions,
                              const char* defaultText);
    // Adds event flags to the first record with that index, to be handed to
    // the host at its next FF_GET_PARAMETER_EVENTS; nothing for an undeclared
    // index.
    void RaiseParameterEvent(std::uint32_t index, std::uint64_t flags);
    void SetMinInputs(std::int32_t count) { minInputs = count; }
    void SetMaxInputs(std::int32_t count) { maxInputs = count; }

private:
    const ParameterRecord* Find(std::uint32_t index) const;
    ParameterRecord* Find(std::uint32_t index);
    ParameterRecord& Append(std::uint32_t index, const char* name, std::uint32_t type);

    std::vector<ParameterRecord> parameters;
    std::int32_t minInputs = 0;
    std::int32_t maxInputs = 0;
    bool timeSupported = true;
    bool topLeftSupported;
    std::uint32_t topLeftEnabled = 0;
};
