// What an overlay file costs the frames (the files of OverlayCases.h): a
// broken PNG that claims a huge picture, selected for a whole run, against the
// same frames without it; and the frame that loads a large animated GIF.
//
// Guarantees: the files are made in a temporary folder and removed again;
// every instance's first frame (the one that runs the load) is reported
// apart from the median of the frames after it.
// Left to the caller: the current GL context and the loaded library.
#pragma once

#include <string>

#include "PluginTiming.h"

namespace bench {

// Prints its rows; false, with a message on stderr, when it can't measure.
bool MeasureOverlayCost(const PluginBenchSetup& setup, int width, int height);

}  // namespace bench
