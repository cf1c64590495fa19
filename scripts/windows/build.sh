#!/usr/bin/env bash
# Builds the Windows DLL from this tree with mingw-w64: the dependencies
# first (cached, scripts/windows/build-deps.sh), then the project with the
# cross toolchain, and the Windows test programs beside it.
#
#   bash scripts/windows/build.sh [BUILD_DIR [CMAKE_ARGUMENTS...]]
#
# BUILD_DIR defaults to $ZEV_WINDOWS_BUILD_DIR, else build-win/. The DLL
# lands in BUILD_DIR/effect/ZevFaceTracker.dll, stripped of its symbols.
set -euo pipefail

repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$repo_root/scripts/lib/usage.sh"
usage_answer_help "$@"
usage_refuse_option "${1:-}"
build_dir="${1:-${ZEV_WINDOWS_BUILD_DIR:-$repo_root/build-win}}"
extra_cmake_arguments=("${@:2}")

deps_start=$SECONDS
deps_dir="$(bash "$repo_root/scripts/windows/build-deps.sh")"
echo "windows build: dependencies ready in $((SECONDS - deps_start)) s: $deps_dir"

# The finders in cmake/windows come first: they stand in for CMake's own
# where those know only the Linux layout.
cmake -S "$repo_root" -B "$build_dir" \
  -DCMAKE_TOOLCHAIN_FILE="$repo_root/cmake/toolchain-mingw64.cmake" \
  -DZEV_WINDOWS_DEPS_DIR="$deps_dir" \
  -DCMAKE_MODULE_PATH="$repo_root/cmake/windows;$repo_root/cmake" \
  -DCMAKE_BUILD_TYPE=Release -DZEV_WERROR=ON \
  -DCMAKE_SHARED_LINKER_FLAGS_RELEASE=-s \
  -DSTB_INCLUDE_DIR=/usr/include/stb \
  -DZEV_TEST_DATA_DIR="$repo_root/.testdata" \
  "${extra_cmake_arguments[@]+"${extra_cmake_arguments[@]}"}"
cmake --build "$build_dir" -j "$(nproc)"
echo "windows build: $build_dir/effect/ZevFaceTracker.dll"
