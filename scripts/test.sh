#!/usr/bin/env bash
# Runs every check of ZEV FaceTracker on this machine, from a fresh clone:
#   1. setup and build (scripts/setup.sh)
#   2. the test suite
#   3. the overlay decode path under valgrind's memcheck over every overlay
#      file the project has (scripts/memcheck.sh, with the build of step 1)
#   4. a second build with AddressSanitizer and UndefinedBehaviorSanitizer
#   5. the test suite under both sanitizers, leak checking on
#   6. the Windows DLL, cross-built with mingw-w64, and its checks under Wine
#      (scripts/windows/setup.sh, then scripts/windows/test.sh)
#   7. validation of every shader source with glslangValidator
#   8. the fuzz targets (overlay decoding, cascade loading): for each, the
#      regression files, the seeds and a bounded run (scripts/fuzz.sh check)
# Later steps run even when an earlier one fails, unless they need its build.
# Exits non-zero when any step fails.
#
#   bash scripts/test.sh
#
# Build folders: $ZEV_BUILD_DIR (default build-ci/), $ZEV_ASAN_BUILD_DIR
# (default build-asan/), $ZEV_WINDOWS_BUILD_DIR (default build-win/) and
# $ZEV_FUZZ_BUILD_DIR (default build-fuzz/).
set -uo pipefail

repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$repo_root/scripts/lib/usage.sh"
usage_answer_help "$@"
usage_take_no_arguments "$@"
build_dir="${ZEV_BUILD_DIR:-$repo_root/build-ci}"
asan_build_dir="${ZEV_ASAN_BUILD_DIR:-$repo_root/build-asan}"
windows_build_dir="${ZEV_WINDOWS_BUILD_DIR:-$repo_root/build-win}"
jobs="$(nproc)"
# A hung test is a failure, not a stalled run.
test_timeout_seconds=300

section_count=8
section_number=0
summary=()
failures=0
run_start=$SECONDS

format_duration() {
  printf '%dm%02ds' $(($1 / 60)) $(($1 % 60))
}

# run_section TITLE COMMAND...: runs one step with a header and its duration.
run_section() {
  local title="$1"
  shift
  section_number=$((section_number + 1))
  printf '\n%s\n== [%d/%d] %s\n%s\n' "$(printf '=%.0s' {1..72})" \
    "$section_number" "$section_count" "$title" "$(printf '=%.0s' {1..72})"
  local start=$SECONDS status
  "$@"
  status=$?
  local took
  took="$(format_duration $((SECONDS - start)))"
  if ((status == 0)); then
    printf '>> %s: passed (%s)\n' "$title" "$took"
    summary+=("$(printf 'passed   %-8s %s' "$took" "$title")")
  else
    printf '>> %s: FAILED with status %d (%s)\n' "$title" "$status" "$took"
    summary+=("$(printf 'FAILED   %-8s %s' "$took" "$title")")
    failures=$((failures + 1))
  fi
  return "$status"
}

skip_section() {
  section_number=$((section_number + 1))
  printf '\n== [%d/%d] %s: skipped, %s\n' "$section_number" "$section_count" "$1" "$2"
  summary+=("$(printf 'skipped  %-8s %s (%s)' "-" "$1" "$2")")
}

# ctest's arguments after the build folder.
ctest_options=(--output-on-failure --no-tests=error --timeout "$test_timeout_seconds" -j "$jobs")

# Mesa's driver keeps allocations until exit; the suppressions name only its
# libraries, so a leak in our own code is still reported.
#
# intercept_tls_get_addr=0: GCC 12's leak checker records the thread-local
# block of every dlopen'ed library and takes its bounds from a header that an
# old glibc put in front of such a block. Debian 12's glibc takes the block
# from plain malloc; whenever it starts 16 bytes into a page (how often depends
# on the heap layout, so on the length of the clone's path), the checker reads
# the allocator's own chunk header as bounds and faults scanning them at exit,
# or hangs. Mesa's libLLVM, loaded through EGL, has such a block in every
# process with a GL context. The blocks stay reachable through the thread's
# table of them, so no root is lost and our own leaks are still reported.
sanitizer_environment=(
  "ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1"
  "LSAN_OPTIONS=suppressions=$repo_root/tests/lsan.supp:print_suppressions=0:intercept_tls_get_addr=0"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
)

# The Windows tools (cross compiler, Wine, Xvfb) and the deb-src entry, then
# the DLL's build (dependencies cached outside the tree) and its checks.
windows_checks() {
  bash "$repo_root/scripts/windows/setup.sh" &&
    bash "$repo_root/scripts/windows/test.sh" "$windows_build_dir"
}

validate_shaders() {
  local shaders=() shader stage status=0
  shopt -s nullglob
  shaders=("$repo_root"/effect/shaders/*.glsl)
  shopt -u nullglob
  for shader in "${shaders[@]}"; do
    case "$shader" in
      *.vert.glsl) stage=vert ;;
      *.frag.glsl) stage=frag ;;
      *) echo "$shader: name tells no stage (*.vert.glsl or *.frag.glsl)"; status=1; continue ;;
    esac
    if glslangValidator -S "$stage" "$shader"; then
      echo "valid: ${shader#"$repo_root"/}"
    else
      status=1
    fi
  done
  return "$status"
}

have_shaders() {
  compgen -G "$repo_root/effect/shaders/*.glsl" >/dev/null
}

echo "ZEV FaceTracker checks: $(git -C "$repo_root" rev-parse --short HEAD 2>/dev/null || echo 'no git'), $jobs cores"

if run_section "Setup and build ($build_dir)" bash "$repo_root/scripts/setup.sh" "$build_dir"; then
  run_section "Tests" ctest --test-dir "$build_dir" "${ctest_options[@]}"
  run_section "Overlay decoding under valgrind (memcheck)" bash "$repo_root/scripts/memcheck.sh" "$build_dir"
else
  skip_section "Tests" "the build failed"
  skip_section "Overlay decoding under valgrind (memcheck)" "the build failed"
fi

# The sanitizer options hold for the build too: it runs the test programs to
# list their tests.
if run_section "Sanitizer build ($asan_build_dir)" env "${sanitizer_environment[@]}" \
    bash "$repo_root/scripts/setup.sh" "$asan_build_dir" -DZEV_SANITIZE=ON; then
  run_section "Tests under AddressSanitizer and UndefinedBehaviorSanitizer" \
    env "${sanitizer_environment[@]}" ctest --test-dir "$asan_build_dir" "${ctest_options[@]}"
else
  skip_section "Tests under AddressSanitizer and UndefinedBehaviorSanitizer" "the build failed"
fi

run_section "Windows DLL (mingw-w64, checks under Wine)" windows_checks

if have_shaders; then
  run_section "Shader validation (glslangValidator)" validate_shaders
else
  skip_section "Shader validation (glslangValidator)" "no shader sources"
fi

run_section "Fuzz targets: overlay decoding, cascade loading (clang, libFuzzer)" bash "$repo_root/scripts/fuzz.sh" check

printf '\n%s\nSummary\n' "$(printf '=%.0s' {1..72})"
printf '  %s\n' "${summary[@]}"
if ((failures > 0)); then
  echo "$failures of $section_count steps FAILED ($(format_duration $((SECONDS - run_start))))"
  exit 1
fi
echo "All steps succeeded ($(format_duration $((SECONDS - run_start))))"
