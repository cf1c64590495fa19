#!/usr/bin/env bash
# Builds the plug-in and the frame benchmark for speed (Release; nothing
# else) and runs the benchmark: the whole plug-in's time per frame at
# 1280 x 720 and 1920 x 1080 against the floor that face detection and its
# GL work alone set, at three "Scan Resolution" values, with eight faces and
# everything drawn on top, and in the frames that load the costliest overlay
# files. Settings that are compared are timed side by side, round by round,
# each given as the median of its frames and the lowest and highest round
# median; when the rounds differ too much it says it can't compare. It ends
# with each target met or missed, or that it can't tell.
#
#   bash scripts/bench.sh [--warmup N] [--rounds N] [--frames N] [--log] [--overlays-only]
#
#   --warmup N        untimed frames of each setting first (default 10)
#   --rounds N        rounds (default 6; the overlay files take at most 3)
#   --frames N        timed frames of each setting in a round (default 10)
#   --log             the plug-in's log lines on stderr
#   --overlays-only   only the frames with the overlay files
#
# Build folder: $ZEV_BENCH_BUILD_DIR, default build-bench/. Run it on a quiet
# machine: other work on the processor shows up in every number.
set -euo pipefail

repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$repo_root/scripts/lib/usage.sh"
usage_answer_help "$@"
usage_check_options "--log --overlays-only" "--warmup --rounds --frames" "$@"
build_dir="${ZEV_BENCH_BUILD_DIR:-$repo_root/build-bench}"

ZEV_BUILD_TARGETS=frame_bench bash "$repo_root/scripts/setup.sh" "$build_dir" -DCMAKE_BUILD_TYPE=Release
echo
# The benchmark prints with stdio, which holds whole blocks back when stdout
# is a pipe ("| tee bench.txt"): line buffering shows each row as it is made.
stdbuf -oL "$build_dir/bench/frame_bench" "$@"
