#!/usr/bin/env bash
# Sets the machine up, builds the plug-in and shows it at work without a host:
# the astronaut photograph through the effect, the faces turned negative under
# the built-in gas mask, rendered to out/demo.png by the render tool.
#
#   bash scripts/demo.sh        (build folder: $ZEV_BUILD_DIR, default build/)
set -euo pipefail

repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${ZEV_BUILD_DIR:-$repo_root/build}"
output="$repo_root/out/demo.png"

bash "$repo_root/scripts/setup.sh" "$build_dir"
echo
"$build_dir/tools/render/zev-render" \
  --input "$repo_root/.testdata/astronaut.png" \
  --output "$output" \
  --size 1280x720 \
  --frames 10 \
  --set "Face Effect=Negative" \
  --set "Effect Intensity=1" \
  --set "Default Asset=Gas Mask"
