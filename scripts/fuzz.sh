#!/usr/bin/env bash
# Builds the overlay decoding fuzz target with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer), writes its seed corpus, and runs it.
#
#   bash scripts/fuzz.sh check          # the regression files and the seeds, once each,
#                                       # then a bounded 45-second run on 4 workers
#   bash scripts/fuzz.sh long SECONDS   # fuzzes on 8 workers ($ZEV_FUZZ_WORKERS) into the
#                                       # kept corpus, 2 seconds at most an input
#
# Build folder: $ZEV_FUZZ_BUILD_DIR (default build-fuzz/). The long run's
# corpus is build-fuzz/corpus/ (kept between runs), what it finds goes to
# build-fuzz/artifacts/. Any file that fails goes to tests/data/overlay-crashers/,
# made small first: overlay_decode_fuzzer -minimize_crash=1 -runs=10000 FILE
set -euo pipefail

repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$repo_root/scripts/lib/usage.sh"
usage_answer_help "$@"
usage_refuse_option "${1:-}"
build_dir="${ZEV_FUZZ_BUILD_DIR:-$repo_root/build-fuzz}"
mode="${1:-check}"
fuzzer="$build_dir/tests/fuzz/overlay_decode_fuzzer"
crashers="$repo_root/tests/data/overlay-crashers"

# The target scales the decoder's limits down (see its header), so no input
# may take seconds. The check allows more for a busy machine; a long run
# holds every input to 2 seconds.
limits=(-rss_limit_mb=2560 -max_len=4096 -dict="$repo_root/tests/fuzz/overlay.dict")
check_timeout=-timeout=10
long_timeout=-timeout=2

build() {
  bash "$repo_root/scripts/setup.sh" --packages-only
  cmake -S "$repo_root" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEV_WERROR=ON -DZEV_FUZZ=ON \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
  cmake --build "$build_dir" -j 4
}

# The generated seeds, the committed ones and the valid overlay files, in a
# fresh folder.
write_seeds() {
  local folder="$1"
  rm -rf "$folder"
  mkdir -p "$folder"
  "$build_dir/tests/fuzz/overlay_fuzz_seeds" "$folder"
  cp "$repo_root"/tests/fuzz/seeds/* "$folder/"
  # Small files that claim far more work than they hold, one of each kind
  # the decode path bounds.
  cp "$repo_root"/tests/fuzz/cost-seeds/* "$folder/"
  if compgen -G "$repo_root/tests/data/valid-overlays/*" >/dev/null; then
    cp "$repo_root"/tests/data/valid-overlays/* "$folder/"
  fi
}

check() {
  write_seeds "$build_dir/seeds"
  echo "fuzz: running the regression files and the seeds"
  "$fuzzer" "${limits[@]}" "$check_timeout" "$crashers"/* "$build_dir"/seeds/*
  local corpus="$build_dir/check-corpus"
  rm -rf "$corpus" "$build_dir/check-artifacts"
  mkdir -p "$corpus" "$build_dir/check-artifacts"
  cp "$build_dir"/seeds/* "$corpus/"
  echo "fuzz: a bounded run (45 s, 4 workers, fixed seed)"
  "$fuzzer" "${limits[@]}" "$check_timeout" -fork=4 -seed=20261216 -max_total_time=45 \
    -artifact_prefix="$build_dir/check-artifacts/" "$corpus" 2>&1 | tail -n 25
  if compgen -G "$build_dir/check-artifacts/*" >/dev/null; then
    echo "fuzz: the bounded run found failing inputs:" "$build_dir"/check-artifacts/*
    return 1
  fi
}

long() {
  local seconds="${1:?long needs a time in seconds}"
  mkdir -p "$build_dir/corpus" "$build_dir/artifacts"
  write_seeds "$build_dir/seeds"
  echo "fuzz: $seconds s on 8 workers into $build_dir/corpus"
  "$fuzzer" "${limits[@]}" "$long_timeout" -fork="${ZEV_FUZZ_WORKERS:-8}" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
    -max_total_time="$seconds" -artifact_prefix="$build_dir/artifacts/" \
    "$build_dir/corpus" "$build_dir/seeds" "$crashers"
  ls -la "$build_dir/artifacts"
}

build
case "$mode" in
  check) check ;;
  long) long "${2:-}" ;;
  *) echo "usage: $0 [check | long SECONDS]" >&2; exit 2 ;;
esac
