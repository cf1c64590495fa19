#!/usr/bin/env bash
# Prepares a Debian 12 machine for building and testing ZEV FaceTracker, then
# configures and builds the tree.
#
#   bash scripts/setup.sh [BUILD_DIR [CMAKE_ARGUMENTS...]]
#   bash scripts/setup.sh --packages-only
#
# BUILD_DIR defaults to $ZEV_BUILD_DIR, else build/; further arguments go to
# CMake's configure step (e.g. -DZEV_SANITIZE=ON). --packages-only installs
# the missing packages and stops (scripts/fuzz.sh uses it). Every target is
# built, or only those named in $ZEV_BUILD_TARGETS (scripts/bench.sh).
#
# Safe to re-run: packages are installed only when one is missing, and the
# test pictures are fetched only when they are not there yet.
set -euo pipefail

repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$repo_root/scripts/lib/usage.sh"
usage_answer_help "$@"
[[ ${1:-} == --packages-only ]] || usage_refuse_option "${1:-}"
build_dir="${1:-${ZEV_BUILD_DIR:-$repo_root/build}}"
extra_cmake_arguments=("${@:2}")
test_data_dir="$repo_root/.testdata"
export DEBIAN_FRONTEND=noninteractive

packages=(
  cmake g++ make pkg-config
  libopencv-core-dev libopencv-imgproc-dev libopencv-objdetect-dev opencv-data
  libglew-dev libstb-dev
  libegl-dev libgl-dev libopengl-dev libegl-mesa0 libgl1-mesa-dri
  libgtest-dev glslang-tools g++-mingw-w64-x86-64-posix
  clang-14 libclang-rt-14-dev
  valgrind
)
cascade_source=/usr/share/opencv4/haarcascades/haarcascade_frontalface_default.xml
# The test pictures come from scikit-image's sample data, shipped by Debian.
picture_package=python3-skimage
picture_paths=(
  usr/lib/python3/dist-packages/skimage/data/astronaut.png
  usr/lib/python3/dist-packages/skimage/data/no_time_for_that_tiny.gif
)

as_root() {
  if [[ $(id -u) -eq 0 ]]; then
    "$@"
  elif command -v sudo >/dev/null; then
    sudo "$@"
  else
    echo "setup: '$*' needs root (and sudo is not installed)" >&2
    return 1
  fi
}

apt_lists_updated=false
update_apt_lists() {
  if ! $apt_lists_updated; then
    as_root apt-get update -q
    apt_lists_updated=true
  fi
}

is_installed() {
  local status
  status="$(dpkg-query -W -f='${db:Status-Status}\n' "$1" 2>/dev/null || true)"
  grep -qx installed <<<"$status"
}

install_missing_packages() {
  local missing=() package
  for package in "${packages[@]}"; do
    is_installed "$package" || missing+=("$package")
  done
  if ((${#missing[@]} == 0)); then
    echo "setup: all ${#packages[@]} packages are installed"
    return
  fi
  echo "setup: installing ${missing[*]}"
  update_apt_lists
  as_root apt-get install -y -q --no-install-recommends "${missing[@]}"
}

fetch_test_pictures() {
  local wanted=() path
  for path in "${picture_paths[@]}"; do
    [[ -s "$test_data_dir/$(basename "$path")" ]] || wanted+=("$path")
  done
  if ((${#wanted[@]} == 0)); then
    echo "setup: test pictures are present"
    return
  fi

  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
  # apt-get download drops privileges to _apt, which must be able to write here.
  if [[ $(id -u) -eq 0 ]] && id _apt >/dev/null 2>&1; then
    chown _apt "$work"
  fi
  echo "setup: fetching test pictures from $picture_package"
  if ! (cd "$work" && apt-get download -q "$picture_package"); then
    update_apt_lists
    (cd "$work" && apt-get download -q "$picture_package")
  fi
  local deb=("$work"/"$picture_package"_*.deb)
  dpkg-deb --fsys-tarfile "${deb[0]}" | tar -x -C "$work" "${wanted[@]/#/./}"
  for path in "${wanted[@]}"; do
    install -m 644 "$work/$path" "$test_data_dir/"
  done
}

copy_cascade() {
  local target
  target="$test_data_dir/$(basename "$cascade_source")"
  if ! cmp -s "$cascade_source" "$target"; then
    install -m 644 "$cascade_source" "$target"
  fi
}

configure_and_build() {
  cmake -S "$repo_root" -B "$build_dir" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEV_WERROR=ON \
    -DZEV_TEST_DATA_DIR="$test_data_dir" "$@"
  local targets=()
  read -r -a targets <<<"${ZEV_BUILD_TARGETS:-}"
  cmake --build "$build_dir" -j "$(nproc)" ${targets[@]+--target "${targets[@]}"}
}

install_missing_packages
if [[ "${1:-}" == --packages-only ]]; then
  exit 0
fi
mkdir -p "$test_data_dir"
fetch_test_pictures
copy_cascade
configure_and_build "${extra_cmake_arguments[@]+"${extra_cmake_arguments[@]}"}"
echo "setup: built in $build_dir"
