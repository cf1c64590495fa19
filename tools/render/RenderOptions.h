// The render tool's command line, read into plain values.
//
// Guarantees: ParseRenderArguments never touches the file system, the plug-in
// or OpenGL; it answers either a complete set of options or one message that
// says what is wrong. Left to the caller: checking that the files named exist,
// and resolving the --set names against the plug-in's parameter table.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace render {

struct FrameSize {
    int width = 1280;
    int height = 720;
};

// One --set "Name=value", split at the first '=', each side without the
// spaces and tabs around it. The value may be empty; the name may not.
struct ParameterAssignment {
    std::string name;
    std::string value;
};

struct RenderOptions {
    std::string input;   // PNG or JPEG
    std::string output;  // a .png file (last frame) or a folder of numbered frames (no extension)
    int frames = 1;
    FrameSize size;
    std::vector<ParameterAssignment> assignments;  // in command-line order
    std::string pluginPath;                        // empty: the plug-in built beside the tool
    bool list = false;
    bool help = false;
};

struct ParsedArguments {
    RenderOptions options;
    std::string error;  // empty when the arguments were understood
};

constexpr int kMaxFrames = 1000000;
constexpr int kMaxFrameSide = 16384;

// arguments excludes the program name. Both "--name value" and
// "--name=value" are understood.
ParsedArguments ParseRenderArguments(const std::vector<std::string>& arguments);

// "1280x720" (an upper-case X too); each side 1..kMaxFrameSide.
std::optional<FrameSize> ParseFrameSize(const std::string& text);
// A whole decimal integer in 1..kMaxFrames.
std::optional<int> ParseFrameCount(const std::string& text);
std::optional<ParameterAssignment> SplitAssignment(const std::string& text);

// A path whose extension is ".png" (any case) names one picture; a path with
// no extension (also "frames/" or ".hidden") a folder that receives one
// numbered picture per frame.
bool IsSinglePictureOutput(const std::string& output);
// Empty when output is one of those two; else the message that says why not.
// Any other extension is refused rather than taken for a folder, since
// "--output o.jpg" means a picture that this tool can't write.
std::string OutputNameProblem(const std::string& output);
// "frame_0001.png" for frame 1: at least four digits, more when the count
// needs them, so the names sort in frame order.
std::string NumberedFrameName(int frame, int frameCount);
// The output folder as the user wrote it, with exactly one '/' at its end
// however many were typed ("frames//" gives "frames/").
std::string OutputFolderName(const std::string& output);
// The numbered frame's path in the output folder, joined with one '/'.
std::string NumberedFramePath(const std::string& output, int frame, int frameCount);

std::string UsageText();

}  // namespace render
