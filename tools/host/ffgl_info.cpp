// ffgl-info <plugin>: prints what a host learns about an FFGL 2 plug-in before
// it creates an instance: the information records, the thumbnail size and the
// parameter table. Lines the plug-in logs meanwhile are printed at the end.
// See UsageText.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/host/LogCollector.h"
#include "tools/host/PluginLibrary.h"
#include "tools/host/UsageAnswer.h"

namespace {

using namespace host;

// Reads a fixed-width character field that may fill its whole width with no terminating NUL. It
// stops at the first NUL or at width, whichever comes first, so it never reads past the array.
std::string FixedField(const char* field, std::size_t width)
{
    std::size_t length = 0;
    while (length < width && field[length] != '\0')
        ++length;
    return std::string(field, length);
}

// Names and texts from the plug-in may come back as null pointers, and printf with %s on a null
// pointer is undefined, so every such pointer passes through here.
const char* TextOr(const char* text, const char* fallback)
{
    return text != nullptr ? text : fallback;
}

// Codes outside the three known ones print as "unknown", and the caller prints the raw number
// beside the word.
const char* PluginTypeName(std::uint32_t type)
{
    switch (type) {
    case FF_EFFECT: return "effect";
    case FF_SOURCE: return "source";
    case FF_MIXER: return "mixer";
    default: return "unknown";
    }
}

// Any code not listed prints as "other"; the caller prints no number for parameters.
const char* ParameterTypeName(std::uint32_t type)
{
    switch (type) {
    case FF_TYPE_BOOLEAN: return "boolean";
    case FF_TYPE_STANDARD: return "standard";
    case FF_TYPE_OPTION: return "option";
    case FF_TYPE_FILE: return "file";
    case FF_TYPE_TEXT: return "text";
    default: return "other";
    }
}

// Text and file parameters answer their defaults as a string pointer; every other type answers a
// float in the 32-bit value.
bool IsTextType(std::uint32_t type)
{
    return type == FF_TYPE_TEXT || type == FF_TYPE_FILE;
}

void PrintInformation(const PluginLibrary& plugin)
{
    // A null record means the plug-in gave no information, and the section says so instead of
    // reading through the pointer.
    if (const PluginInfoStruct* info = plugin.GetInfo()) {
        std::printf("Identifier:      %s\n", FixedField(info->PluginUniqueID, sizeof info->PluginUniqueID).c_str());
        std::printf("Name:            %s\n", FixedField(info->PluginName, sizeof info->PluginName).c_str());
        std::printf("API version:     %u.%u\n", info->APIMajorVersion, info->APIMinorVersion);
        std::printf("Type:            %s (%u)\n", PluginTypeName(info->PluginType), info->PluginType);
    } else {
        std::printf("Plug-in information: none\n");
    }
    if (const PluginExtendedInfoStruct* extended = plugin.GetExtendedInfo()) {
        std::printf("Plug-in version: %u.%u\n", extended->PluginMajorVersion, extended->PluginMinorVersion);
        std::printf("Description:     %s\n", TextOr(extended->Description, "(none)"));
        std::printf("About:           %s\n", TextOr(extended->About, "(none)"));
    } else {
        std::printf("Extended information: none\n");
    }
    // The width and height are printed only when the size request answered FF_SUCCESS.
    const Thumbnail thumbnail = plugin.GetThumbnail();
    if (thumbnail.sizeResult == FF_SUCCESS)
        std::printf("Thumbnail:       %u x %u\n", thumbnail.width, thumbnail.height);
    else
        std::printf("Thumbnail:       none\n");
}

void PrintDefault(const PluginLibrary& plugin, std::uint32_t index, std::uint32_t type)
{
    // For text and file types, an answer that is the 32-bit FF_FAIL prints "(fail)" instead of
    // being read as a pointer, and a null pointer prints as an empty default. Other types go
    // through AnswerAsFloat.
    const FFMixed value = plugin.ParameterDefault(index);
    if (IsTextType(type))
        std::printf("  default \"%s\"", Is32BitAnswer(value) && value.UIntValue == FF_FAIL
                                             ? "(fail)"
                                             : TextOr(static_cast<const char*>(value.PointerValue), ""));
    else
        std::printf("  default %g", static_cast<double>(AnswerAsFloat(value)));
}

// Choices of an option; other parameters show theirs only when they have
// more than the one element every parameter carries.
void PrintElements(const PluginLibrary& plugin, std::uint32_t index, std::uint32_t type)
{
    // A count of FF_FAIL means the plug-in gave no answer and 0 means no elements. A single
    // element on a non-option parameter is skipped, because every parameter carries one.
    const std::uint32_t count = plugin.NumParameterElements(index);
    if (count == FF_FAIL || count == 0 || (type != FF_TYPE_OPTION && count == 1))
        return;
    std::printf("      elements:");
    for (std::uint32_t element = 0; element < count; ++element) {
        std::printf(" %u=\"%s\"", element, TextOr(plugin.ParameterElementName(index, element), "?"));
        const FFMixed value = plugin.ParameterElementDefault(index, element);
        // An element default is printed only when its bits are not FF_FAIL, so a plug-in that
        // keeps no per-element defaults shows just the names.
        if (value.Bits != FF_FAIL)
            std::printf(" (%g)", static_cast<double>(AnswerAsFloat(value)));
    }
    std::printf("\n");
}

void PrintExtensions(const PluginLibrary& plugin, std::uint32_t index)
{
    const auto extensions = plugin.FileExtensions(index);
    // An empty list, as for any non-file parameter, prints no line at all.
    if (extensions.empty())
        return;
    std::printf("      file extensions:");
    for (const std::string& extension : extensions)
        std::printf(" %s", extension.c_str());
    std::printf("\n");
}

void PrintParameters(const PluginLibrary& plugin)
{
    const std::uint32_t count = plugin.NumParameters();
    // FF_FAIL is checked apart from 0, so a plug-in with no parameters still prints "Parameters
    // (0):".
    if (count == FF_FAIL) {
        std::printf("Parameters: the plug-in gave no count\n");
        return;
    }
    std::printf("Parameters (%u):\n", count);
    for (std::uint32_t index = 0; index < count; ++index) {
        const std::uint32_t type = plugin.ParameterType(index);
        // The name is padded to 28 columns, so a longer name pushes the type and default to the
        // right on its row.
        std::printf("  %2u  %-28s %-8s", index, TextOr(plugin.ParameterName(index), "(no name)"),
                    ParameterTypeName(type));
        // The default ends the parameter's own row; the elements and extensions that follow go on
        // their own indented lines beneath it.
        PrintDefault(plugin, index, type);
        std::printf("\n");
        PrintElements(plugin, index, type);
        PrintExtensions(plugin, index);
    }
}

constexpr char kUsageText[] =
    "Usage: ffgl-info PLUGIN_LIBRARY\n"
    "\n"
    "Loads an FFGL 2 plug-in library (a .so, or a .dll on Windows) as a host does\n"
    "and prints what a host learns before it creates an instance: the plug-in\n"
    "information, the thumbnail size and the parameter table with each\n"
    "parameter's type, default, choices and file extensions. Lines the plug-in\n"
    "logs meanwhile are printed at the end. Needs no OpenGL context.\n"
    "\n"
    "  -h, --help   this text\n";

// What is wrong with the arguments, when anything is: one library path.
std::string ArgumentError(int argc, char** argv)
{
    // Exactly one argument after the program name is accepted; "ffgl-info a.so b.so" is refused.
    if (argc != 2)
        return "give the path of one plug-in library";
    // Any leading dash counts as an option. "-h" lands here too, but help wins in UsageAnswer.
    if (argv[1][0] == '-')
        return std::string("unknown option ") + argv[1];
    return {};
}

bool AsksForHelp(int argc, char** argv)
{
    // Every argument is scanned, so "ffgl-info x.so --help" still prints help although argc is 3.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    // Both checks run before the library is touched; UsageAnswer returns 0 for help, 2 for an
    // error, and nothing otherwise.
    if (const auto status = UsageAnswer("ffgl-info", kUsageText, AsksForHelp(argc, argv), ArgumentError(argc, argv)))
        return *status;
    PluginLibrary plugin;
    // A library that fails to load ends with status 1, kept apart from the usage status 2.
    if (!plugin.Load(argv[1])) {
        std::fprintf(stderr, "ffgl-info: %s\n", plugin.Error().c_str());
        return 1;
    }
    // The collector is installed right after loading, so lines the plug-in logs during the queries
    // below are kept.
    plugin.InstallLogCollector();
    std::printf("Plug-in:         %s\n", argv[1]);
    PrintInformation(plugin);
    PrintParameters(plugin);
    // Deinitialise is sent while the library is still loaded, and Unload follows it.
    plugin.Deinitialise();
    plugin.Unload();
    // The collected lines are printed last, after unloading, so they never split the table.
    for (const std::string& line : LogCollector::Lines())
        std::printf("log: %s\n", line.c_str());
    return 0;
}
