#!/usr/bin/env bash
# Sets the machine up, builds the plug-in and shows what a host reads from it:
# its information and its parameter table, through the test host.
#
#   bash scripts/demo.sh        (build folder: $ZEV_BUILD_DIR, default build/)
set -euo pipefail

repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${ZEV_BUILD_DIR:-$repo_root/build}"

bash "$repo_root/scripts/setup.sh" "$build_dir"
echo
"$build_dir/tools/host/ffgl-info" "$build_dir/effect/ZevFaceTracker.so"
