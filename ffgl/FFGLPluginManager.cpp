/*
 * Keeps an effect's parameter declarations as a list of records in declaration order and answers
 * each per-parameter query by scanning that list for the record whose id matches. Declarations
 * append without checking for an existing id, so Find, scanning from the front, returns the first
 * record with a given id and a later duplicate is never reached, though GetNumParameters counts
 * it. Queries on an unknown id answer FF_FAIL, null, zero or an empty text, depending on the
 * query. Pending events sit as flag bits on each record until TakeParameterEvents hands them out
 * and clears them.
 */
#include "ffgl/FFGLPluginManager.h"

#include <utility>

#include "ffgl/FFGLMixed.h"

namespace {

// A declarer's null text is taken as empty rather than read.
std::string CopyText(const char* text)
{
    return text != nullptr ? std::string(text) : std::string();
}

// Only standard parameters are held to 0..1, upper bound first; a NaN fails
// both comparisons and is kept as it is.
float ClampStandardDefault(std::uint32_t type, float value)
{
    // For example, a standard default of 1.5 becomes 1.0 and -0.2 becomes 0.0; a default of any
    // other type is kept unchanged.
    if (type != FF_TYPE_STANDARD)
        return value;
    if (value > 1.0f)
        value = 1.0f;
    if (value < 0.0f)
        value = 0.0f;
    return value;
}

}  // namespace

CFFGLPluginManager::CFFGLPluginManager(bool topLeftTextureOrientationSupported)
    : topLeftSupported(topLeftTextureOrientationSupported)
{
}

CFFGLPluginManager::~CFFGLPluginManager() = default;

// ---- lookup ---------------------------------------------------------------

const ParameterRecord* CFFGLPluginManager::Find(std::uint32_t index) const
{
    for (const ParameterRecord& record : parameters) {
        if (record.id == index)
            return &record;
    }
    return nullptr;
}

ParameterRecord* CFFGLPluginManager::Find(std::uint32_t index)
{
    // The non-const lookup reuses the const scan; removing const is valid because this object was
    // reached through a non-const path.
    return const_cast<ParameterRecord*>(static_cast<const CFFGLPluginManager*>(this)->Find(index));
}

ParameterRecord& CFFGLPluginManager::Append(std::uint32_t index, const char* name, std::uint32_t type)
{
    ParameterRecord record;
    record.id = index;
    record.name = CopyText(name);
    record.type = type;
    // The returned reference is to the vector's last element, so it stays usable only until the
    // next Append may move the records.
    parameters.push_back(std::move(record));
    return parameters.back();
}

// ---- declarations -----------------------------------------------------------

void CFFGLPluginManager::DeclareParameter(std::uint32_t index, const char* name, std::uint32_t type,
                                          float defaultValue)
{
    ParameterRecord& record = Append(index, name, type);
    // A parameter declared this way carries exactly one element, so GetNumParameterElements
    // answers 1 for it.
    record.elements.resize(1);
    record.defaultValue = ClampStandardDefault(type, defaultValue);
}

void CFFGLPluginManager::DeclareOptionParameter(std::uint32_t index, const char* name, std::uint32_t elementCount,
                                                float defaultValue)
{
    ParameterRecord& record = Append(index, name, FF_TYPE_OPTION);
    // Option defaults are stored as given, without clamping, and each element keeps an empty name
    // until SetOptionElement fills it.
    record.elements.resize(elementCount);
    record.defaultValue = defaultValue;
}

void CFFGLPluginManager::SetOptionElement(std::uint32_t index, std::uint32_t position, const char* name, float value)
{
    ParameterRecord* record = Find(index);
    // An unknown index or a position past the declared count is ignored silently, so elements must
    // be filled after their option parameter is declared.
    if (record == nullptr || position >= record->elements.size())
        return;
    record->elements[position].name = CopyText(name);
    record->elements[position].value = value;
}

void CFFGLPluginManager::DeclareFileParameter(std::uint32_t index, const char* name,
                                              std::vector<std::string>& extensions, const char* defaultText)
{
    ParameterRecord& record = Append(index, name, FF_TYPE_FILE);
    record.fileExtensions.swap(extensions);  // swap, so the caller's list is surely empty
    record.defaultText = CopyText(defaultText);
}

void CFFGLPluginManager::RaiseParameterEvent(std::uint32_t index, std::uint64_t flags)
{
    // Flags are ORed, so raising the same parameter twice before the host takes events gives one
    // entry carrying both sets of bits; an unknown index is ignored.
    if (ParameterRecord* record = Find(index))
        record->pendingEvents |= flags;
}

// ---- queries ----------------------------------------------------------------

std::uint32_t CFFGLPluginManager::GetNumParameters() const
{
    // Counts records, duplicates included, not the highest id.
    return static_cast<std::uint32_t>(parameters.size());
}

const char* CFFGLPluginManager::GetParameterName(std::uint32_t index) const
{
    const ParameterRecord* record = Find(index);
    return record != nullptr ? record->name.c_str() : nullptr;
}

FFMixed CFFGLPluginManager::GetParameterDefault(std::uint32_t index) const
{
    const ParameterRecord* record = Find(index);
    if (record == nullptr)
        return MixedFromUInt32(FF_FAIL);
    // Text types answer with a pointer into the record's own string, not a copy; other types
    // answer with the float's bits in the low half.
    if (IsTextParameterType(record->type))
        return MixedFromPointer(record->defaultText.c_str());
    return MixedFromFloat(record->defaultValue);
}

std::uint32_t CFFGLPluginManager::GetParameterType(std::uint32_t index) const
{
    const ParameterRecord* record = Find(index);
    return record != nullptr ? record->type : FF_FAIL;
}

std::uint32_t CFFGLPluginManager::GetNumParameterElements(std::uint32_t index) const
{
    const ParameterRecord* record = Find(index);
    return record != nullptr ? static_cast<std::uint32_t>(record->elements.size()) : FF_FAIL;
}

std::uint32_t CFFGLPluginManager::GetParameterUsage(std::uint32_t index) const
{
    const ParameterRecord* record = Find(index);
    return record != nullptr ? record->usage : FF_FAIL;
}

const char* CFFGLPluginManager::GetParameterElementName(std::uint32_t index, std::uint32_t element) const
{
    const ParameterRecord* record = Find(index);
    if (record == nullptr || element >= record->elements.size())
        return nullptr;
    return record->elements[element].name.c_str();
}

std::uint32_t CFFGLPluginManager::GetParameterElementDefault(std::uint32_t index, std::uint32_t element) const
{
    const ParameterRecord* record = Find(index);
    if (record == nullptr || element >= record->elements.size())
        return FF_FAIL;
    // The element value goes back as its raw float bits, for example 1.0f as 0x3F800000.
    return FloatBits(record->elements[element].value);
}

FFResult CFFGLPluginManager::SetParameterElementValue(std::uint32_t index, std::uint32_t element, float value)
{
    ParameterRecord* record = Find(index);
    if (record == nullptr || element >= record->elements.size())
        return FF_FAIL;
    record->elements[element].value = value;
    return FF_SUCCESS;
}

void CFFGLPluginManager::GetParameterRange(std::uint32_t index, float& min, float& max) const
{
    const ParameterRecord* record = Find(index);
    // An unknown index reports the range 0 to 1 rather than a failure.
    min = record != nullptr ? record->min : 0.0f;
    max = record != nullptr ? record->max : 1.0f;
}

std::uint32_t CFFGLPluginManager::GetNumFileParameterExtensions(std::uint32_t index) const
{
    const ParameterRecord* record = Find(index);
    // Unlike the element count, an unknown index here gives zero, not FF_FAIL.
    return record != nullptr ? static_cast<std::uint32_t>(record->fileExtensions.size()) : 0;
}

const char* CFFGLPluginManager::GetFileParameterExtension(std::uint32_t index, std::uint32_t position) const
{
    const ParameterRecord* record = Find(index);
    if (record == nullptr || position >= record->fileExtensions.size())
        return nullptr;
    return record->fileExtensions[position].c_str();
}

std::uint32_t CFFGLPluginManager::GetParameterVisibility(std::uint32_t index) const
{
    const ParameterRecord* record = Find(index);
    if (record == nullptr)
        return FF_FAIL;
    // Visibility is 1 or 0, and FF_FAIL only for an unknown index.
    return record->visible ? 1u : 0u;
}

std::uint32_t CFFGLPluginManager::GetNumPendingParameterEvents() const
{
    // Counts parameters that have any pending bit, not the bits themselves: two records with three
    // flags between them give 2, which is the number of entries TakeParameterEvents would then
    // write.
    std::uint32_t count = 0;
    for (const ParameterRecord& record : parameters) {
        if (record.pendingEvents != 0)
            ++count;
    }
    return count;
}

std::uint32_t CFFGLPluginManager::TakeParameterEvents(ParameterEventStruct* events, std::uint32_t capacity)
{
    std::uint32_t written = 0;
    for (ParameterRecord& record : parameters) {
        // Checked before each record, so a capacity of 0 writes nothing; with capacity 1 and three
        // pending records, the first in declaration order is written and cleared, and the other
        // two stay pending for the next call.
        if (written >= capacity)
            break;
        if (record.pendingEvents == 0)
            continue;
        // Field by field: the entry's alignment gap is the host's.
        events[written].ParameterNumber = record.id;
        events[written].eventFlags = record.pendingEvents;
        // Cleared only once written, so nothing is lost when the host's array is too short.
        record.pendingEvents = 0;
        ++written;
    }
    return written;
}

std::uint32_t CFFGLPluginManager::GetNumElementSeparators(std::uint32_t index) const
{
    const ParameterRecord* record = Find(index);
    return record != nullptr ? static_cast<std::uint32_t>(record->separators.size()) : 0;
}

std::uint32_t CFFGLPluginManager::GetSeparatorElementIndex(std::uint32_t index, std::uint32_t position) const
{
    const ParameterRecord* record = Find(index);
    if (record == nullptr || position >= record->separators.size())
        return FF_FAIL;
    return record->separators[position];
}

std::string CFFGLPluginManager::GetParameterGroup(std::uint32_t index) const
{
    const ParameterRecord* record = Find(index);
    // An unknown index gets an empty group, and an empty display name below, which cannot be told
    // apart from a declared empty one.
    return record != nullptr ? record->group : std::string();
}

std::string CFFGLPluginManager::GetParameterDisplayName(std::uint32_t index) const
{
    const ParameterRecord* record = Find(index);
    return record != nullptr ? record->displayName : std::string();
}
