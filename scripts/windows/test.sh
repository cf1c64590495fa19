#!/usr/bin/env bash
# Builds the Windows DLL and runs its checks: the file's exports and imports,
# then the Windows test programs under Wine, in a fresh prefix, inside a
# virtual X server. Exits non-zero when a check fails.
#
#   bash scripts/windows/test.sh [BUILD_DIR]
#
# Needs scripts/windows/setup.sh's packages and the test pictures that
# scripts/setup.sh fetches into .testdata/.
set -uo pipefail

repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$repo_root/scripts/lib/usage.sh"
usage_answer_help "$@"
usage_take_arguments 0 1 "one build folder at most" "$@"
build_dir="${1:-${ZEV_WINDOWS_BUILD_DIR:-$repo_root/build-win}}"
source "$repo_root/scripts/windows/wine-env.sh"

for picture in astronaut.png haarcascade_frontalface_default.xml; do
  if [[ ! -s $repo_root/.testdata/$picture ]]; then
    echo "windows test: .testdata/$picture is missing (run scripts/setup.sh)" >&2
    exit 1
  fi
done

build_start=$SECONDS
bash "$repo_root/scripts/windows/build.sh" "$build_dir" || exit 1
echo "windows test: built in $((SECONDS - build_start)) s"

trap wine_prefix_stop EXIT
wine_prefix_start || exit 1
test_start=$SECONDS
wine_in_x ctest --test-dir "$build_dir" --output-on-failure --no-tests=error
status=$?
echo "windows test: suite ran in $((SECONDS - test_start)) s"
exit "$status"
