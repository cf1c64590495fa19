// The plug-in's parameter table as a host sees it, and the turning of a
// "Name=value" text into the value a host would send.
//
// Guarantees: FormatParameterTable and ResolveAssignment depend only on the
// table they are given (ResolveAssignment also asks the file system whether a
// file parameter's path exists, and makes it absolute). A resolved value is
// always one the host may send: a finite number inside the parameter's range,
// an element's own value, or a text. Left to the caller: reading the table
// from a loaded plug-in (ReadParameterTable) and sending the values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/render/RenderOptions.h"

namespace host {
class PluginLibrary;
}

namespace render {

struct ParameterChoice {
    std::string name;
    float value = 0.0f;
};

struct ParameterInfo {
    std::uint32_t index = 0;
    std::string name;
    std::uint32_t type = 0;  // an FF_TYPE_ code
    float defaultValue = 0.0f;
    std::string defaultText;
    float minimum = 0.0f;
    float maximum = 1.0f;
    std::vector<ParameterChoice> choices;  // option parameters
    std::vector<std::string> extensions;   // file parameters
};

using ParameterTable = std::vector<ParameterInfo>;

// A value ready to send: text for file and text parameters, else a number.
struct ResolvedValue {
    std::uint32_t index = 0;
    std::string name;  // the parameter's own name, as declared
    bool isText = false;
    float number = 0.0f;
    std::string text;
};

struct Resolution {
    std::optional<ResolvedValue> value;
    std::string error;  // set when value is empty
};

// Asks the plug-in's prototype for every parameter's metadata.
ParameterTable ReadParameterTable(const host::PluginLibrary& plugin);

// One line per parameter: number, name, type, default, choices or file types.
std::string FormatParameterTable(const ParameterTable& table);

// Names match exactly, else without regard to case when only one parameter
// fits. Option values are element names (same rule) or an element's value;
// booleans take 0/1, on/off, true/false, yes/no; standard parameters a number
// inside their range; file parameters an existing file, or an existing folder
// (passed on with a trailing '/', since the plug-in keeps the folder part of
// a path), or the empty text, which clears the parameter.
Resolution ResolveAssignment(const ParameterTable& table, const ParameterAssignment& assignment);

// The parameter with that name (same matching rule), or null.
const ParameterInfo* FindParameter(const ParameterTable& table, const std::string& name);

}  // namespace render
