#!/usr/bin/env bash
# Runs the effect's overlay decode path under valgrind's memcheck over every
# overlay file the project has: the fuzz target's seeds (written fresh), its
# committed seeds and costly files, the files that once broke the decoder,
# and the valid files from real encoders. memcheck sees what the sanitizers don't: a pixel made
# from memory never written (the decoder's palettes live on its stack).
# Exits non-zero on any memcheck error, or when a decode leaves decoder
# memory behind.
#
#   bash scripts/memcheck.sh [BUILD_DIR]
#
# BUILD_DIR: a build without sanitizers (default $ZEV_BUILD_DIR, else
# build/); configured and built by scripts/setup.sh when it is not there yet.
# The programs: tests/memcheck/.
set -euo pipefail

repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$repo_root/scripts/lib/usage.sh"
usage_answer_help "$@"
usage_take_arguments 0 1 "one build folder at most" "$@"
build_dir="${1:-${ZEV_BUILD_DIR:-$repo_root/build}}"

if [[ -f "$build_dir/CMakeCache.txt" ]]; then
  bash "$repo_root/scripts/setup.sh" --packages-only
else
  bash "$repo_root/scripts/setup.sh" "$build_dir"
fi
if grep -q '^ZEV_SANITIZE:BOOL=ON' "$build_dir/CMakeCache.txt"; then
  echo "memcheck: $build_dir is a sanitizer build; valgrind needs one without" >&2
  exit 2
fi
cmake --build "$build_dir" --target overlay_decode_files overlay_fuzz_seeds -j "$(nproc)"

seeds="$build_dir/memcheck-seeds"
rm -rf "$seeds"
mkdir -p "$seeds"
"$build_dir/tests/memcheck/overlay_fuzz_seeds" "$seeds"

echo "memcheck: decoding every file under valgrind"
valgrind --tool=memcheck --error-exitcode=1 --track-origins=yes --num-callers=30 \
  "$build_dir/tests/memcheck/overlay_decode_files" "$seeds" "$repo_root/tests/fuzz/seeds" \
  "$repo_root/tests/fuzz/cost-seeds" "$repo_root/tests/data/overlay-crashers" "$repo_root/tests/data/valid-overlays"
