/*
 * Sorts the plug-in's log lines into the cascade search and the overlay loads, keeping only the
 * latest line of each, and turns those two into at most one warning. Notice takes each line as it
 * is logged; Line reads only the two kept lines, so what it reports reflects whichever line of
 * each kind came last.
 */
#include "tools/render/RunWarning.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace render {
namespace {

constexpr char kPrefix[] = "ZevFaceTracker: ";
constexpr char kCascadeLoaded[] = "ZevFaceTracker: face cascade loaded";
constexpr char kOverlayFailed[] = "ZevFaceTracker: failed to ";
const char* const kOverlayLoaded[] = {"ZevFaceTracker: loaded overlay ", "ZevFaceTracker: loaded GIF "};

bool StartsWith(const std::string& line, const char* start)
{
    // rfind from position 0 can only match at the start, so this is a prefix test.
    return line.rfind(start, 0) == 0;
}

bool IsOverlayLine(const std::string& line)
{
    return StartsWith(line, kOverlayFailed) || StartsWith(line, kOverlayLoaded[0]) ||
           StartsWith(line, kOverlayLoaded[1]);
}

// A line of the cascade search: every one names the cascade, the file or
// its folder ("haarcascade_...", "cascade dir", "Cascade Folder").
bool IsCascadeLine(const std::string& line)
{
    // Overlay lines are ruled out first, so an overlay file whose name holds "cascade" is not
    // taken for the cascade search.
    if (!StartsWith(line, kPrefix) || IsOverlayLine(line))
        return false;
    std::string lower = line;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find("cascade") != std::string::npos;
}

}  // namespace

void RunWarning::Notice(const std::string& logLine)
{
    if (IsCascadeLine(logLine))
        lastCascadeLine = logLine;
    else if (IsOverlayLine(logLine))
        lastOverlayLine = logLine;
}

std::string RunWarning::Line() const
{
    std::vector<std::string> problems;
    // An empty line means no cascade search was logged, so there is no warning; a last line other
    // than the loaded message, such as one naming a cascade folder, warns.
    if (!lastCascadeLine.empty() && !StartsWith(lastCascadeLine, kCascadeLoaded))
        problems.push_back("no face cascade loaded, so no face was looked for (\"" + lastCascadeLine + "\")");
    if (StartsWith(lastOverlayLine, kOverlayFailed))
        problems.push_back("the overlay file failed to load (\"" + lastOverlayLine + "\")");
    if (problems.empty())
        return {};
    std::string warning = "Warning: " + problems.front();
    for (std::size_t i = 1; i < problems.size(); ++i)
        warning += "; " + problems[i];
    return warning;
}

}  // namespace render
