// What a cascade costs every frame: the stock face cascade beside cascades
// that accept every window the detector tries (which no check of the file
// can tell from a real one), with one node, with as many as the stock
// cascade, and with the most a cascade may have.
//
// Guarantees: each cascade is loaded by the plug-in (checked through the
// effect object before it is timed); only a few frames are timed, one of each
// cascade in turn, since such a frame may take seconds. Left to the caller: the current GL
// context and the loaded library.
#pragma once

#include "PluginTiming.h"

namespace bench {

// Prints its rows; false, with a message on stderr, when it can't measure.
bool MeasureCascadeCost(const PluginBenchSetup& setup, int width, int height);

}  // namespace bench
