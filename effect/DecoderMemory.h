// The image decoder's memory: every block it allocates, grows and frees goes
// through these three functions.
//
// Three things make this more than malloc:
// - A cap on what the decoder holds at once. A file of a few bytes can claim
//   a picture of gigabytes; past the cap an allocation fails as if memory had
//   run out, which the decoder reports as a failed decode, so one file can't
//   take the host's memory during a show.
// - Every block starts zeroed, the grown part of a grown one too. The decoder
//   reads memory it never wrote on several corrupt files (tables a file never
//   defines, pixels its data doesn't reach); zeros make that read harmless
//   and keep earlier heap contents out of the picture.
// - Blocks grow by doubling. The GIF decoder grows its output by one frame at
//   a time; with a C runtime whose realloc always moves the block (msvcrt's
//   does for large blocks) that copies the whole animation once per frame.
//
// Process-wide, unguarded state like the decoder's own flip setting: decodes
// run on the host's calling thread, one at a time.
#pragma once

#include <cstddef>

// What the decoder may hold at once, every live block counted at its full
// reserved size (doubling included): 1.25 GiB. The largest animation allowed
// (512 MiB of frames) needs its output twice while the block moves to its
// last doubling, plus 2.25 screens of its own; no still picture within the
// pixel limit comes near it.
constexpr std::size_t kMaxDecoderWorkingBytes = std::size_t{1280} << 20;

void* DecoderAllocate(std::size_t size);
// As realloc: null block allocates; on failure the old block stays valid.
void* DecoderReallocate(void* block, std::size_t size);
void DecoderFree(void* block);

// Tests of the decoder's out-of-memory paths lower the cap with this; bytes
// above kMaxDecoderWorkingBytes count as kMaxDecoderWorkingBytes.
void SetDecoderMemoryCap(std::size_t bytes);

// Bytes reserved now and at the most since the last reset, for tests and the
// benchmark.
std::size_t DecoderBytesInUse();
std::size_t DecoderPeakBytes();
void ResetDecoderPeak();
