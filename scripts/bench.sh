#!/usr/bin/env bash
# Builds ZEV FaceTracker for speed (Release) and runs the frame benchmark: the
# whole plug-in's time per frame at 1280 x 720 and 1920 x 1080 against the
# floor that face detection alone sets. Arguments go to the benchmark
# (--warmup N, --frames N, --log).
#
#   bash scripts/bench.sh        (build folder: $ZEV_BENCH_BUILD_DIR, default build-bench/)
#
# Run it on a quiet machine: other work on the processor shows up in every
# number, the floor's included.
set -euo pipefail

repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${ZEV_BENCH_BUILD_DIR:-$repo_root/build-bench}"

bash "$repo_root/scripts/setup.sh" "$build_dir" -DCMAKE_BUILD_TYPE=Release
echo
# The benchmark prints with stdio, which holds whole blocks back when stdout
# is a pipe ("| tee bench.txt"): line buffering shows each row as it is made.
stdbuf -oL "$build_dir/bench/frame_bench" "$@"
