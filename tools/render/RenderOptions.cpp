/*
 * Turns the render tool's argument list into RenderOptions and builds the names of output frames.
 * ParseRenderArguments walks the arguments once: flags set booleans, and every other option is
 * split into a name and a value (taken from '=' or from the next argument) and handed to
 * ApplyValuedOption, which checks and stores it. The first problem stops the walk with its
 * message, and CheckComplete runs only when every argument was accepted. The output-name helpers
 * judge a path by its extension alone and build numbered frame paths inside a folder output.
 */
#include "tools/render/RenderOptions.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

namespace render {
namespace {

bool IsAllDigits(const std::string& text)
{
    // Empty text doesn't count as all digits, so an empty side such as the width in "x720" is
    // refused.
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// A whole number in 1..limit; leading zeros are fine, signs and spaces are not.
std::optional<int> ParseBoundedCount(const std::string& text, int limit)
{
    if (!IsAllDigits(text))
        return std::nullopt;
    long long value = 0;
    for (const char c : text) {
        // Testing after each digit stops the loop before the value can overflow, however long the
        // text is. "0007" gives 7; "0" passes the digit test but fails the check below.
        value = value * 10 + (c - '0');
        if (value > limit)
            return std::nullopt;
    }
    if (value < 1)
        return std::nullopt;
    return static_cast<int>(value);
}

std::string Lowercase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Lexical only: "out/.png" is a hidden folder and "frames/" a folder,
// whatever the disk holds.
std::string OutputExtension(const std::string& output)
{
    // The extension is lowercased, so "OUT.PNG" counts as ".png". std::filesystem gives no
    // extension to a name that starts with a dot and has no other dot.
    return Lowercase(std::filesystem::path(output).extension().string());
}

// A quoted value on the command line often keeps the spaces typed around
// '=' ("Face Effect = Negative"); no parameter name or value wants them.
std::string TrimSpacesAndTabs(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    // Only spaces and tabs are removed: " Face Effect \t" becomes "Face Effect", and text that is
    // all blanks becomes empty.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Options that take a value, and where each value goes.
bool ApplyValuedOption(const std::string& name, const std::string& value, RenderOptions& options,
                       std::string& error)
{
    if (name == "--input") {
        options.input = value;
    } else if (name == "--output") {
        // The output name is checked while parsing, so a wrong extension is refused before any
        // picture or plug-in is loaded.
        error = OutputNameProblem(value);
        if (!error.empty())
            return false;
        options.output = value;
    } else if (name == "--plugin") {
        options.pluginPath = value;
    } else if (name == "--frames") {
        const auto frames = ParseFrameCount(value);
        if (!frames) {
            error = "--frames takes a whole number from 1 to " + std::to_string(kMaxFrames) + ", not \"" +
                    value + "\"";
            return false;
        }
        options.frames = *frames;
    } else if (name == "--size") {
        const auto size = ParseFrameSize(value);
        if (!size) {
            error = "--size takes WIDTHxHEIGHT, each side 1 to " + std::to_string(kMaxFrameSide) + ", not \"" +
                    value + "\"";
            return false;
        }
        options.size = *size;
    } else if (name == "--set") {
        const auto assignment = SplitAssignment(value);
        if (!assignment) {
            error = "--set takes \"Name=value\", not \"" + value + "\"";
            return false;
        }
        // Assignments are appended, never replaced, so repeated --set options for one name are all
        // kept, in order.
        options.assignments.push_back(*assignment);
    } else {
        // Also reached for "--name=value" with a name not listed above, including "--help=1",
        // since the flags match only the exact token.
        error = "unknown option " + name;
        return false;
    }
    return true;
}

bool TakesValue(const std::string& name)
{
    return name == "--input" || name == "--output" || name == "--plugin" || name == "--frames" ||
           name == "--size" || name == "--set";
}

std::string CheckComplete(const RenderOptions& options)
{
    // --help and --list need neither an input nor an output.
    if (options.help || options.list)
        return {};
    if (options.input.empty())
        return "--input is missing: name a PNG or JPEG picture";
    if (options.output.empty())
        return "--output is missing: name a .png file or a folder";
    return {};
}

}  // namespace

std::optional<int> ParseFrameCount(const std::string& text)
{
    return ParseBoundedCount(text, kMaxFrames);
}

std::optional<FrameSize> ParseFrameSize(const std::string& text)
{
    // The text is split at the first 'x' or 'X'. In "1280x720x2" the height part "720x2" then
    // fails the digit test.
    const auto separator = text.find_first_of("xX");
    if (separator == std::string::npos)
        return std::nullopt;
    const auto width = ParseBoundedCount(text.substr(0, separator), kMaxFrameSide);
    const auto height = ParseBoundedCount(text.substr(separator + 1), kMaxFrameSide);
    if (!width || !height)
        return std::nullopt;
    return FrameSize{*width, *height};
}

std::optional<ParameterAssignment> SplitAssignment(const std::string& text)
{
    // Splitting at the first '=' lets the value contain '=': "Path=a=b" gives name "Path" and
    // value "a=b". "=value" trims to an empty name and is refused.
    const auto equals = text.find('=');
    if (equals == std::string::npos)
        return std::nullopt;
    ParameterAssignment assignment{TrimSpacesAndTabs(text.substr(0, equals)),
                                   TrimSpacesAndTabs(text.substr(equals + 1))};
    if (assignment.name.empty())
        return std::nullopt;
    return assignment;
}

ParsedArguments ParseRenderArguments(const std::vector<std::string>& arguments)
{
    ParsedArguments parsed;
    RenderOptions& options = parsed.options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            options.help = true;
            continue;
        }
        if (argument == "--list") {
            options.list = true;
            continue;
        }
        std::string name = argument;
        std::string value;
        const auto equals = argument.find('=');
        // Only tokens that start with "--" are split at '='. "--set=Face Effect=Pixelate" gives
        // the name "--set" and the value "Face Effect=Pixelate", which SplitAssignment then splits
        // again at its own first '='.
        if (argument.rfind("--", 0) == 0 && equals != std::string::npos) {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
        } else if (TakesValue(argument)) {
            // The next argument is taken as the value whatever it looks like, so "--input --list"
            // sets the input to "--list".
            if (i + 1 >= arguments.size()) {
                parsed.error = argument + " needs a value";
                return parsed;
            }
            value = arguments[++i];
        } else {
            // A token that starts with '-' is reported as an unknown option; anything else is
            // reported as a stray word.
            parsed.error = argument.rfind("-", 0) == 0 ? "unknown option " + argument
                                                        : "unexpected argument \"" + argument + "\"";
            return parsed;
        }
        if (!ApplyValuedOption(name, value, options, parsed.error))
            return parsed;
    }
    // Reached only when the loop has finished with no error, so this assignment can't hide an
    // earlier message.
    parsed.error = CheckComplete(options);
    return parsed;
}

bool IsSinglePictureOutput(const std::string& output)
{
    return OutputExtension(output) == ".png";
}

std::string OutputNameProblem(const std::string& output)
{
    const std::string extension = OutputExtension(output);
    if (extension.empty() || extension == ".png")
        return {};
    return "--output takes a .png file or a folder (a name with no extension), not \"" + output +
           "\": only PNG pictures are written";
}

std::string NumberedFrameName(int frame, int frameCount)
{
    // For example, a frameCount of 1000000 has 7 digits and gives "frame_0000001.png"; a count of
    // 25 gives "frame_0025.png".
    const int digits = std::max<int>(4, static_cast<int>(std::to_string(frameCount).size()));
    char name[64];
    // %0*d takes its width from digits. The 64-byte buffer holds any int together with the fixed
    // text.
    std::snprintf(name, sizeof name, "frame_%0*d.png", digits, frame);
    return name;
}

std::string OutputFolderName(const std::string& output)
{
    // "frames//" becomes "frames/". "/" and "" have no character other than '/', so both give "/".
    const auto last = output.find_last_not_of('/');
    return (last == std::string::npos ? std::string() : output.substr(0, last + 1)) + "/";
}

std::string NumberedFramePath(const std::string& output, int frame, int frameCount)
{
    return OutputFolderName(output) + NumberedFrameName(frame, frameCount);
}

std::string UsageText()
{
    return "Usage: zev-render --input PICTURE --output OUT [options]\n"
           "       zev-render --list\n"
           "\n"
           "Renders a PNG or JPEG picture through the ZEV FaceTracker plug-in, driven as\n"
           "a host drives it, in a headless OpenGL context.\n"
           "\n"
           "  --input PICTURE     PNG or JPEG, fitted into the frame on black\n"
           "  --output OUT        a .png file (the last frame) or a folder of numbered frames\n"
           "                      (a name with no extension, or ending in '/')\n"
           "  --frames N          frames to render (default 1)\n"
           "  --size WxH          frame size (default 1280x720)\n"
           "  --set \"Name=value\"  sets a parameter by name; options take an element name\n"
           "                      (\"Face Effect=Pixelate\") or value, files a path; spaces\n"
           "                      and tabs around the name and the value are dropped; repeatable\n"
           "  --list              prints the parameter table as a host sees it\n"
           "  --plugin PATH       the plug-in library (default: the one built with this tool)\n"
           "  --help              this text\n"
           "\n"
           "The plug-in's log lines go to stderr. The cascade file is found automatically\n"
           "unless \"Cascade Folder (any xml)\" is set.\n";
}

}  // namespace render
