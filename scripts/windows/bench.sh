#!/usr/bin/env bash
# The Windows DLL's frame benchmark under Wine at 1920 x 1080: once with
# OpenCV's OpenMP threads, once with OMP_NUM_THREADS=1, for the speed-up.
#
#   bash scripts/windows/bench.sh [BUILD_DIR] [-- BENCH_ARGUMENTS...]
#
# BUILD_DIR defaults to $ZEV_WINDOWS_BUILD_DIR, else build-win/; it is built
# first (scripts/windows/build.sh). BENCH_ARGUMENTS: --warmup N and
# --frames N (frames before and in each measurement), --overlays-only (only
# the frames with the overlay files).
set -uo pipefail

repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$repo_root/scripts/lib/usage.sh"
usage_answer_help "$@"
build_dir="${ZEV_WINDOWS_BUILD_DIR:-$repo_root/build-win}"
if [[ $# -gt 0 && $1 != -- ]]; then
  usage_refuse_option "$1"
  build_dir="$1"
  shift
fi
if (($# > 0)); then
  [[ $1 == -- ]] || usage_refuse "unexpected argument \"$1\" (the benchmark's arguments go after --)"
  shift
fi
usage_check_options "--overlays-only" "--warmup --frames" "$@"
source "$repo_root/scripts/windows/wine-env.sh"

bash "$repo_root/scripts/windows/build.sh" "$build_dir" >/dev/null || exit 1
trap wine_prefix_stop EXIT
wine_prefix_start || exit 1
bench="$build_dir/tests/windows/windows_frame_bench.exe"
wine_in_x wine "$bench" "$@" || exit 1
echo
OMP_NUM_THREADS=1 wine_in_x wine "$bench" "$@"
