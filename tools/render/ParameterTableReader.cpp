// The host's side of the table: the same queries a host makes before it
// shows a plug-in's controls.
#include <cstring>

#include "tools/host/PluginLibrary.h"
#include "tools/render/ParameterTable.h"

namespace render {
namespace {

// A count past this is a plug-in answering nonsense (or FF_FAIL), not a table.
constexpr std::uint32_t kMostEntries = 4096;

std::string TextOrEmpty(const char* text)
{
    return text != nullptr ? text : "";
}

std::vector<ParameterChoice> ReadChoices(const host::PluginLibrary& plugin, std::uint32_t index)
{
    std::vector<ParameterChoice> choices;
    const std::uint32_t count = plugin.NumParameterElements(index);
    if (count > kMostEntries)
        return choices;
    for (std::uint32_t element = 0; element < count; ++element) {
        // A plug-in that can't tell an element's value gets its position,
        // which is what option values are by custom.
        const host::FFMixed value = plugin.ParameterElementDefault(index, element);
        const float number = value.Bits == host::FF_FAIL ? static_cast<float>(element) : host::AnswerAsFloat(value);
        choices.push_back({TextOrEmpty(plugin.ParameterElementName(index, element)), number});
    }
    return choices;
}

}  // namespace

ParameterTable ReadParameterTable(const host::PluginLibrary& plugin)
{
    ParameterTable table;
    const std::uint32_t count = plugin.NumParameters();
    if (count > kMostEntries)
        return table;
    for (std::uint32_t index = 0; index < count; ++index) {
        ParameterInfo parameter;
        parameter.index = index;
        parameter.name = TextOrEmpty(plugin.ParameterName(index));
        parameter.type = plugin.ParameterType(index);
        const host::FFMixed defaultValue = plugin.ParameterDefault(index);
        if (parameter.type == host::FF_TYPE_FILE || parameter.type == host::FF_TYPE_TEXT)
            parameter.defaultText = TextOrEmpty(static_cast<const char*>(defaultValue.PointerValue));
        else
            parameter.defaultValue = host::AnswerAsFloat(defaultValue);
        float minimum = 0.0f, maximum = 1.0f;
        if (plugin.ParameterRange(index, minimum, maximum) == host::FF_SUCCESS) {
            parameter.minimum = minimum;
            parameter.maximum = maximum;
        }
        if (parameter.type == host::FF_TYPE_OPTION)
            parameter.choices = ReadChoices(plugin, index);
        if (parameter.type == host::FF_TYPE_FILE)
            parameter.extensions = plugin.FileExtensions(index);
        table.push_back(std::move(parameter));
    }
    return table;
}

}  // namespace render
