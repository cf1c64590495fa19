#!/usr/bin/env bash
# Rebuilds the picture generator and rewrites effect/BuiltinImageData.cpp
# from it. Give a folder to also get the pictures there as PNG files, each
# pixel enlarged SCALE times (default 1):
#   bash scripts/regenerate-builtin-images.sh [PNG_FOLDER [SCALE]]
# Build folder: $ZEV_BUILD_DIR, default build/.
set -euo pipefail

repo_root="$(cd "$(dirname "$0")/.." && pwd)"
source "$repo_root/scripts/lib/usage.sh"
usage_answer_help "$@"
usage_take_arguments 0 2 "a folder and a scale at most" "$@"
if (($# == 2)) && ! [[ $2 =~ ^([1-9]|1[0-6])$ ]]; then
  usage_refuse "SCALE is a whole number from 1 to 16, not \"$2\""
fi
build_dir="${ZEV_BUILD_DIR:-$repo_root/build}"

cmake -S "$repo_root" -B "$build_dir" >/dev/null
cmake --build "$build_dir" --target generate_builtin_images -j "$(nproc)"

args=(--write "$repo_root/effect/BuiltinImageData.cpp")
if [[ $# -ge 1 ]]; then
  mkdir -p "$1"
  args+=(--png "$1" --scale "${2:-1}")
fi
"$build_dir/effect/assets/generate_builtin_images" "${args[@]}"
echo "wrote $repo_root/effect/BuiltinImageData.cpp"
