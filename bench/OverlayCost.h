// What an overlay file costs the frames (the files of OverlayCases.h): each
// round loads every file in a new instance, the frame that loads it timed
// apart from the frames after it, with the same frames without any file in
// the same rounds; then the targets on the refused files and the GIF of the
// most tiny frames.
//
// Guarantees: the files are made in a temporary folder and removed again;
// each instance, and the textures its file made, goes before the next one
// is made. Left to the caller: the current GL context and the loaded library.
#pragma once

#include "Comparison.h"
#include "PluginTiming.h"

namespace bench {

// Prints its rows and adds its targets; false, with a message on stderr,
// when it can't measure.
bool MeasureOverlayCost(const PluginBenchSetup& setup, int width, int height, TargetReport& targets);

}  // namespace bench
