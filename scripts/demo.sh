#!/usr/bin/env bash
# Sets the machine up, builds the plug-in and shows it at work without a host:
# the astronaut photograph through the effect, the face turned negative under
# the built-in gas mask, rendered to out/demo.png by the render tool. The
# settings are in tools/render/demo-arguments.txt, which the tests check too.
#
#   bash scripts/demo.sh        (build folder: $ZEV_BUILD_DIR, default build/)
set -euo pipefail

repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$repo_root/scripts/lib/usage.sh"
usage_answer_help "$@"
usage_take_no_arguments "$@"
build_dir="${ZEV_BUILD_DIR:-$repo_root/build}"
output="$repo_root/out/demo.png"

demo_arguments=()
while IFS= read -r line || [[ -n "$line" ]]; do
  [[ -z "$line" || "$line" == "#"* ]] || demo_arguments+=("$line")
done <"$repo_root/tools/render/demo-arguments.txt"

bash "$repo_root/scripts/setup.sh" "$build_dir"
echo
"$build_dir/tools/render/zev-render" \
  --input "$repo_root/.testdata/astronaut.png" \
  --output "$output" \
  "${demo_arguments[@]}"
