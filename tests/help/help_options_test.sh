#!/usr/bin/env bash
# Every script a user runs and every tool answers --help and -h with its
# usage and does nothing else, and refuses an unknown option with its usage
# and exit status 2 (tests/help/usage_answer.sh checks each answer). The
# scripts run in a fresh clone of the source tree, with the files as they
# stand in the working tree, and afterwards the clone must hold exactly what
# it held before: no build folder, no file made, changed or removed, the
# same git status. The tools come from the build folder.
#
#   bash tests/help/help_options_test.sh SOURCE_DIR TOOL...
set -uo pipefail

source_dir="$1"
shift
tools=("$@")
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
clone="$work/clone"

# script | a piece of its usage
scripts=(
  "scripts/setup.sh|bash scripts/setup.sh [BUILD_DIR [CMAKE_ARGUMENTS...]]"
  "scripts/demo.sh|bash scripts/demo.sh"
  "scripts/test.sh|bash scripts/test.sh"
  "scripts/bench.sh|bash scripts/bench.sh [--warmup N] [--rounds N] [--frames N]"
  "scripts/fuzz.sh|bash scripts/fuzz.sh check"
  "scripts/memcheck.sh|bash scripts/memcheck.sh [BUILD_DIR]"
  "scripts/make-valid-overlays.sh|bash scripts/make-valid-overlays.sh"
  "scripts/regenerate-builtin-images.sh|bash scripts/regenerate-builtin-images.sh [PNG_FOLDER [SCALE]]"
  "scripts/windows/setup.sh|bash scripts/windows/setup.sh"
  "scripts/windows/build.sh|bash scripts/windows/build.sh [BUILD_DIR [CMAKE_ARGUMENTS...]]"
  "scripts/windows/test.sh|bash scripts/windows/test.sh [BUILD_DIR]"
  "scripts/windows/bench.sh|bash scripts/windows/bench.sh [BUILD_DIR] [-- BENCH_ARGUMENTS...]"
  "scripts/windows/build-deps.sh|bash scripts/windows/build-deps.sh"
  "scripts/windows/check-dll.sh|bash scripts/windows/check-dll.sh path/to/ZevFaceTracker.dll"
  "scripts/windows/make-named-pipes.sh|bash scripts/windows/make-named-pipes.sh FOLDER"
)

if ! git -C "$source_dir" rev-parse --git-dir >/dev/null 2>&1; then
  echo "FAIL: $source_dir is no git checkout to clone"
  exit 1
fi
git clone --quiet "$source_dir" "$clone" || exit 1
# The working tree's files over the clone's, so that what is checked is what
# is there now, changes not yet committed included (a file deleted but not
# yet committed stays in the clone).
git -C "$source_dir" ls-files -z --cached --others --exclude-standard |
  tar -C "$source_dir" --null --files-from=- --ignore-failed-read -cf - 2>/dev/null |
  tar -C "$clone" -xf - || exit 1

snapshot() {
  (cd "$clone" && find . -path ./.git -prune -o -printf '%p %s %T@\n' | sort)
  git -C "$clone" status --porcelain --ignored
}

# No script may reach for the build folders its variables name, or the
# Windows dependency cache: each is pointed into the test's own folder.
for variable in ZEV_BUILD_DIR ZEV_ASAN_BUILD_DIR ZEV_BENCH_BUILD_DIR ZEV_FUZZ_BUILD_DIR ZEV_WINDOWS_BUILD_DIR \
  ZEV_WINDOWS_DEPS_CACHE; do
  export "$variable=$work/outside/$variable"
done

before="$(snapshot)"
failures=0
for case in "${scripts[@]}"; do
  IFS='|' read -r script usage <<<"$case"
  if [[ ! -f $clone/$script ]]; then
    echo "FAIL: $script is missing"
    failures=$((failures + 1))
    continue
  fi
  bash "$here/usage_answer.sh" "$usage" bash "$clone/$script" || failures=$((failures + 1))
  if [[ $(snapshot) != "$before" ]]; then
    echo "FAIL: $script changed the clone:"
    diff <(echo "$before") <(snapshot) | head -20
    failures=$((failures + 1))
    before="$(snapshot)"
  fi
done
for tool in "${tools[@]}"; do
  bash "$here/usage_answer.sh" "Usage: $(basename "$tool")" "$tool" || failures=$((failures + 1))
done
if [[ -e $work/outside ]]; then
  echo "FAIL: made $(find "$work/outside" | head -5 | tr '\n' ' ')"
  failures=$((failures + 1))
fi

if ((failures > 0)); then
  echo "$failures checks FAILED"
  exit 1
fi
echo "all ${#scripts[@]} scripts and ${#tools[@]} tools answer for their usage and make nothing"
