/*
 * Turns name=value text into values a plug-in parameter accepts, and formats the parameter table
 * for listing. ResolveAssignment finds the parameter by name through MatchByName, then picks a
 * resolver by its type. Options resolve by choice name or value, booleans by word, and files as
 * absolute paths; text passes as given, and every other type must be a number within the
 * parameter's range. Each resolver returns either a ResolvedValue or an error naming the
 * parameter, and FormatParameterTable lays out one row per parameter.
 */
#include "tools/render/ParameterTable.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "tools/host/HostRecords.h"

namespace render {
namespace {

std::string Lower(const std::string& text)
{
    std::string lower = text;
    // Each character goes through unsigned char, because tolower is undefined for negative char
    // values.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// Exact match first; otherwise the one candidate equal without regard to
// case. Two case-blind matches are ambiguous and give none.
template <typename Item, typename NameOf>
const Item* MatchByName(const std::vector<Item>& items, const std::string& wanted, NameOf nameOf)
{
    // With items "Mode" and "mode", wanted "mode" returns the exact match, while wanted "MODE"
    // matches both without regard to case and returns null.
    for (const Item& item : items) {
        if (nameOf(item) == wanted)
            return &item;
    }
    const Item* found = nullptr;
    for (const Item& item : items) {
        if (Lower(nameOf(item)) != Lower(wanted))
            continue;
        if (found != nullptr)
            return nullptr;
        found = &item;
    }
    return found;
}

std::optional<float> ParseNumber(const std::string& text)
{
    // Leading whitespace is refused because strtof would silently skip it; " 3" fails.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front())))
        return std::nullopt;
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    // The parse must consume the whole text, so "3x" fails. "inf", "nan" and values too large for
    // a float are also refused as not finite.
    if (end != text.c_str() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string FormatNumber(float value)
{
    char text[32];
    // %g gives short forms such as 0.5 or 1e+06.
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

std::string JoinChoiceNames(const ParameterInfo& parameter)
{
    std::string names;
    for (const ParameterChoice& choice : parameter.choices)
        names += (names.empty() ? "" : ", ") + choice.name;
    return names;
}

bool IsTextType(std::uint32_t type)
{
    return type == host::FF_TYPE_FILE || type == host::FF_TYPE_TEXT;
}

Resolution Resolved(const ParameterInfo& parameter, float number)
{
    ResolvedValue value;
    value.index = parameter.index;
    value.name = parameter.name;
    value.number = number;
    return {value, {}};
}

Resolution ResolvedText(const ParameterInfo& parameter, std::string text)
{
    ResolvedValue value;
    value.index = parameter.index;
    value.name = parameter.name;
    value.isText = true;
    value.text = std::move(text);
    return {value, {}};
}

Resolution Failure(std::string message)
{
    return {std::nullopt, std::move(message)};
}

Resolution ResolveOption(const ParameterInfo& parameter, const std::string& text)
{
    // A choice name is tried first, then a number equal to some choice's value; "2" picks the
    // choice whose value is exactly 2.0.
    if (const ParameterChoice* choice =
            MatchByName(parameter.choices, text, [](const ParameterChoice& c) { return c.name; }))
        return Resolved(parameter, choice->value);
    if (const auto number = ParseNumber(text)) {
        for (const ParameterChoice& choice : parameter.choices) {
            if (choice.value == *number)
                return Resolved(parameter, choice.value);
        }
    }
    return Failure(Quoted(parameter.name) + " has no choice " + Quoted(text) + "; choose one of " +
                   JoinChoiceNames(parameter));
}

Resolution ResolveBoolean(const ParameterInfo& parameter, const std::string& text)
{
    const std::string word = Lower(text);
    // Lowercasing first means "ON" and "Yes" are accepted too.
    if (word == "1" || word == "on" || word == "true" || word == "yes")
        return Resolved(parameter, 1.0f);
    if (word == "0" || word == "off" || word == "false" || word == "no")
        return Resolved(parameter, 0.0f);
    return Failure(Quoted(parameter.name) + " is on or off (1/0, on/off, true/false, yes/no), not " +
                   Quoted(text));
}

Resolution ResolveStandard(const ParameterInfo& parameter, const std::string& text)
{
    const auto number = ParseNumber(text);
    if (!number)
        return Failure(Quoted(parameter.name) + " takes a number, not " + Quoted(text));
    // Both ends are inclusive. With a range of 0 to 1, "1" passes, while "1.5" fails with "runs
    // from 0 to 1; 1.5 is outside".
    if (*number < parameter.minimum || *number > parameter.maximum)
        return Failure(Quoted(parameter.name) + " runs from " + FormatNumber(parameter.minimum) + " to " +
                       FormatNumber(parameter.maximum) + "; " + text + " is outside");
    return Resolved(parameter, *number);
}

// The plug-in reads a path relative to the process's folder and keeps only
// the folder part of some paths, so it gets an absolute path, and a folder
// gets its trailing separator.
Resolution ResolveFile(const ParameterInfo& parameter, const std::string& text)
{
    // Empty text passes unchanged, with no path checks.
    if (text.empty())
        return ResolvedText(parameter, text);
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path absolute = fs::absolute(text, error);
    if (error)
        return Failure(Quoted(parameter.name) + ": can't use the path " + Quoted(text));
    if (fs::is_directory(absolute, error))
        return ResolvedText(parameter, (absolute / "").string());
    if (fs::is_regular_file(absolute, error))
        return ResolvedText(parameter, absolute.lexically_normal().string());
    return Failure(Quoted(parameter.name) + ": no such file " + Quoted(text));
}

std::string TypeName(std::uint32_t type)
{
    switch (type) {
    case host::FF_TYPE_BOOLEAN: return "boolean";
    case host::FF_TYPE_STANDARD: return "standard";
    case host::FF_TYPE_OPTION: return "option";
    case host::FF_TYPE_FILE: return "file";
    case host::FF_TYPE_TEXT: return "text";
    // An unknown type is shown with its number.
    default: return "type " + std::to_string(type);
    }
}

std::string DefaultText(const ParameterInfo& parameter)
{
    if (IsTextType(parameter.type))
        return parameter.defaultText.empty() ? "(none)" : Quoted(parameter.defaultText);
    if (parameter.type == host::FF_TYPE_BOOLEAN)
        return parameter.defaultValue != 0.0f ? "on" : "off";
    // A default that matches a choice shows the choice's name; parameters without a matching
    // choice show the number.
    for (const ParameterChoice& choice : parameter.choices) {
        if (choice.value == parameter.defaultValue)
            return choice.name;
    }
    return FormatNumber(parameter.defaultValue);
}

std::string ValuesText(const ParameterInfo& parameter)
{
    if (parameter.type == host::FF_TYPE_OPTION) {
        std::string text;
        for (const ParameterChoice& choice : parameter.choices)
            text += (text.empty() ? "" : ", ") + choice.name + " = " + FormatNumber(choice.value);
        return text;
    }
    if (parameter.type == host::FF_TYPE_FILE) {
        std::string text;
        for (const std::string& extension : parameter.extensions)
            text += (text.empty() ? "" : ", ") + extension;
        return text;
    }
    if (parameter.type == host::FF_TYPE_STANDARD)
        return FormatNumber(parameter.minimum) + " to " + FormatNumber(parameter.maximum);
    return {};
}

}  // namespace

const ParameterInfo* FindParameter(const ParameterTable& table, const std::string& name)
{
    return MatchByName(table, name, [](const ParameterInfo& p) { return p.name; });
}

Resolution ResolveAssignment(const ParameterTable& table, const ParameterAssignment& assignment)
{
    const ParameterInfo* parameter = FindParameter(table, assignment.name);
    if (parameter == nullptr)
        return Failure("no parameter is named " + Quoted(assignment.name) + " (zev-render --list shows them)");
    switch (parameter->type) {
    case host::FF_TYPE_OPTION: return ResolveOption(*parameter, assignment.value);
    case host::FF_TYPE_BOOLEAN: return ResolveBoolean(*parameter, assignment.value);
    case host::FF_TYPE_FILE: return ResolveFile(*parameter, assignment.value);
    case host::FF_TYPE_TEXT: return ResolvedText(*parameter, assignment.value);
    // The default branch covers FF_TYPE_STANDARD and any unknown type, all resolved as
    // range-checked numbers.
    default: return ResolveStandard(*parameter, assignment.value);
    }
}

std::string FormatParameterTable(const ParameterTable& table)
{
    // The width starts at 4, the length of the "Name" header.
    std::size_t nameWidth = 4;
    for (const ParameterInfo& parameter : table)
        nameWidth = std::max(nameWidth, parameter.name.size());
    std::ostringstream out;
    // snprintf cuts any row longer than 511 characters.
    char line[512];
    std::snprintf(line, sizeof line, "%3s  %-*s  %-8s  %-10s  %s\n", "#", static_cast<int>(nameWidth), "Name",
                  "Type", "Default", "Values");
    out << line;
    for (const ParameterInfo& parameter : table) {
        std::snprintf(line, sizeof line, "%3u  %-*s  %-8s  %-10s  %s", parameter.index,
                      static_cast<int>(nameWidth), parameter.name.c_str(), TypeName(parameter.type).c_str(),
                      DefaultText(parameter).c_str(), ValuesText(parameter).c_str());
        std::string text = line;
        // Removes the padding left at the end of a row, for example when the Values column is
        // empty.
        text.erase(text.find_last_not_of(' ') + 1);
        out << text << '\n';
    }
    return out.str();
}

}  // namespace render
