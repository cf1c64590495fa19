#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer), writes their seed corpora, and runs them: the
# overlay decoding target and the cascade loading target.
#
#   bash scripts/fuzz.sh check                 # for each target: its regression files and seeds,
#                                              # once each, then a bounded 45-second run on 4 workers
#   bash scripts/fuzz.sh long SECONDS [TARGET] # fuzzes TARGET (overlay, the default, or cascade) on
#                                              # 8 workers ($ZEV_FUZZ_WORKERS) into its kept corpus,
#                                              # 2 seconds at most an input
#
# Build folder: $ZEV_FUZZ_BUILD_DIR (default build-fuzz/). A long run's
# corpus is build-fuzz/corpus/ (build-fuzz/cascade-corpus/ for the cascade
# target, kept between runs), what it finds goes to build-fuzz/artifacts/.
# Any file that fails goes to tests/data/overlay-crashers/ or
# tests/data/cascade-crashers/, made small first:
# overlay_decode_fuzzer -minimize_crash=1 -runs=10000 FILE
set -euo pipefail

repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$repo_root/scripts/lib/usage.sh"
usage_answer_help "$@"
usage_refuse_option "${1:-}"
build_dir="${ZEV_FUZZ_BUILD_DIR:-$repo_root/build-fuzz}"
mode="${1:-check}"
check_timeout=-timeout=10
long_timeout=-timeout=2

# What differs between the targets: the binary, the crashers' folder, the
# limits, the seeds and where a long run keeps its corpus.
use_target() {
  case "$1" in
    overlay)
      fuzzer="$build_dir/tests/fuzz/overlay_decode_fuzzer"
      crashers="$repo_root/tests/data/overlay-crashers"
      # The target scales the decoder's limits down (see its header), so no
      # input may take seconds. The check allows more for a busy machine; a
      # long run holds every input to 2 seconds.
      limits=(-rss_limit_mb=2560 -max_len=4096 -dict="$repo_root/tests/fuzz/overlay.dict")
      regression_limits=("${limits[@]}" "$check_timeout")
      write_target_seeds=write_overlay_seeds
      corpus_name=corpus
      ;;
    cascade)
      fuzzer="$build_dir/tests/fuzz/cascade_load_fuzzer"
      crashers="$repo_root/tests/data/cascade-crashers"
      # Every stock cascade up to 256 KiB is mutated whole; the regression
      # run takes each file whole, up to the plug-in's 16 MiB. The largest
      # stock cascades take OpenCV's reader seconds under the sanitizers (it
      # grows its lists one tree at a time): each gets a minute there.
      limits=(-rss_limit_mb=2560 -max_len=262144 -dict="$repo_root/tests/fuzz/cascade.dict")
      regression_limits=(-rss_limit_mb=2560 -max_len=16777216 -timeout=60)
      write_target_seeds=write_cascade_seeds
      corpus_name=cascade-corpus
      ;;
    *) echo "fuzz: no target '$1' (overlay or cascade)" >&2; exit 2 ;;
  esac
}

build() {
  bash "$repo_root/scripts/setup.sh" --packages-only
  cmake -S "$repo_root" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEV_WERROR=ON -DZEV_FUZZ=ON \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
  cmake --build "$build_dir" -j 4
}

# The generated seeds, the committed ones and the valid overlay files.
write_overlay_seeds() {
  local folder="$1"
  "$build_dir/tests/fuzz/overlay_fuzz_seeds" "$folder"
  cp "$repo_root"/tests/fuzz/seeds/* "$folder/"
  # Small files that claim far more work than they hold, one of each kind
  # the decode path bounds.
  cp "$repo_root"/tests/fuzz/cost-seeds/* "$folder/"
  if compgen -G "$repo_root/tests/data/valid-overlays/*" >/dev/null; then
    cp "$repo_root"/tests/data/valid-overlays/* "$folder/"
  fi
}

# Every cascade OpenCV ships (opencv-data), and small hand-made ones of each
# kind: HAAR stumps and trees with tilted features, LBP stumps and trees,
# and the old format.
write_cascade_seeds() {
  local folder="$1"
  cp /usr/share/opencv4/haarcascades/*.xml /usr/share/opencv4/lbpcascades/*.xml "$folder/"
  cp "$repo_root"/tests/fuzz/cascade-seeds/* "$folder/"
}

# The current target's seeds, in a fresh folder.
write_seeds() {
  local folder="$1"
  rm -rf "$folder"
  mkdir -p "$folder"
  "$write_target_seeds" "$folder"
}

check() {
  local target
  for target in overlay cascade; do
    use_target "$target"
    check_target "$target"
  done
}

check_target() {
  write_seeds "$build_dir/seeds"
  echo "fuzz: $1: running the regression files and the seeds"
  "$fuzzer" "${regression_limits[@]}" "$crashers"/* "$build_dir"/seeds/*
  local corpus="$build_dir/check-corpus"
  rm -rf "$corpus" "$build_dir/check-artifacts"
  mkdir -p "$corpus" "$build_dir/check-artifacts"
  cp "$build_dir"/seeds/* "$corpus/"
  echo "fuzz: $1: a bounded run (45 s, 4 workers, fixed seed)"
  "$fuzzer" "${limits[@]}" "$check_timeout" -fork=4 -seed=20261216 -max_total_time=45 \
    -artifact_prefix="$build_dir/check-artifacts/" "$corpus" 2>&1 | tail -n 25
  if compgen -G "$build_dir/check-artifacts/*" >/dev/null; then
    echo "fuzz: the bounded run found failing inputs:" "$build_dir"/check-artifacts/*
    return 1
  fi
}

long() {
  local seconds="${1:?long needs a time in seconds}"
  use_target "${2:-overlay}"
  local corpus="$build_dir/$corpus_name"
  mkdir -p "$corpus" "$build_dir/artifacts"
  write_seeds "$build_dir/seeds"
  echo "fuzz: $seconds s on ${ZEV_FUZZ_WORKERS:-8} workers into $corpus"
  "$fuzzer" "${limits[@]}" "$long_timeout" -fork="${ZEV_FUZZ_WORKERS:-8}" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
    -max_total_time="$seconds" -artifact_prefix="$build_dir/artifacts/" \
    "$corpus" "$build_dir/seeds" "$crashers"
  ls -la "$build_dir/artifacts"
}

build
case "$mode" in
  check) check ;;
  long) long "${2:-}" "${3:-}" ;;
  *) echo "usage: $0 [check | long SECONDS [overlay | cascade]]" >&2; exit 2 ;;
esac
