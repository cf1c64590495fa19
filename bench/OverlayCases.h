// The overlay files that cost the frames the most, written for a benchmark
// run, and the rows their timings are printed in. Shared by the Linux
// frame_bench and the Windows DLL's, so both time the very same files: the
// largest still pictures and the largest GIF admitted, a long screencast (in
// whole frames and in changed areas), a camera photograph, and small files
// that claim far more work than they hold (each refused, or loading at the
// cost of the valid picture it is), after a row without any file.
//
// Guarantees: no OpenGL and nothing of one system; the files go into the
// folder given, under fixed names. Left to the caller: the folder, removing
// it, and the timing.
#pragma once

#include <string>
#include <vector>

namespace bench {

// What the frame that loads a file may cost at most.
enum class LoadTarget {
    None,
    NormalFramePlus250Ms,  // a refused file: a normal frame and 250 ms
    OneSecond,             // the GIF of the most tiny frames admitted
};

struct OverlayCase {
    std::string label;
    std::string file;  // empty for the row without an overlay file
    std::string note;  // the file's size and what it holds
    LoadTarget target = LoadTarget::None;
};

// The cases with their files written into folder; empty, with the reason in
// error, when a file can't be written.
std::vector<OverlayCase> WriteOverlayCases(const std::string& folder, std::string& error);

void PrintOverlayHeader(int width, int height);
void PrintOverlayRow(const OverlayCase& overlayCase, double firstFrameMs, double thenMedianMs);

}  // namespace bench
