#!/usr/bin/env bash
# The Windows DLL's frame benchmark under Wine at 1920 x 1080: once with
# OpenCV's OpenMP threads, once with OMP_NUM_THREADS=1, for the speed-up.
#
#   bash scripts/windows/bench.sh [BUILD_DIR] [-- BENCH_ARGUMENTS...]
set -uo pipefail

repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build_dir="${ZEV_WINDOWS_BUILD_DIR:-$repo_root/build-win}"
if [[ $# -gt 0 && $1 != -- ]]; then
  build_dir="$1"
  shift
fi
[[ ${1:-} == -- ]] && shift
source "$repo_root/scripts/windows/wine-env.sh"

bash "$repo_root/scripts/windows/build.sh" "$build_dir" >/dev/null || exit 1
trap wine_prefix_stop EXIT
wine_prefix_start || exit 1
bench="$build_dir/tests/windows/windows_frame_bench.exe"
wine_in_x wine "$bench" "$@" || exit 1
echo
OMP_NUM_THREADS=1 wine_in_x wine "$bench" "$@"
