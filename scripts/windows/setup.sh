#!/usr/bin/env bash
# Prepares a Debian 12 machine for the Windows build and its checks under
# Wine: the cross compiler, zlib for it, Wine and a virtual X server, and a
# source entry (deb-src) for the suites the machine already uses, from which
# the build takes Debian's own OpenCV and GLEW sources.
#
#   bash scripts/windows/setup.sh
#
# Safe to re-run: it installs only what is missing and adds the source entry
# only when apt has no source for opencv yet.
set -euo pipefail

repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$repo_root/scripts/lib/usage.sh"
usage_answer_help "$@"
usage_take_no_arguments "$@"

export DEBIAN_FRONTEND=noninteractive
packages=(
  cmake make dpkg-dev
  g++-mingw-w64-x86-64-posix mingw-w64-tools binutils-mingw-w64-x86-64 libz-mingw-w64-dev
  googletest libstb-dev opencv-data
  wine wine64 xvfb xauth
)
source_list=/etc/apt/sources.list.d/zevfacetracker-src.sources
one_line_source_list=/etc/apt/sources.list.d/zevfacetracker-src.list

as_root() {
  if [[ $(id -u) -eq 0 ]]; then
    "$@"
  elif command -v sudo >/dev/null; then
    sudo "$@"
  else
    echo "windows setup: '$*' needs root (and sudo is not installed)" >&2
    return 1
  fi
}

is_installed() {
  dpkg-query -W -f='${db:Status-Status}\n' "$1" 2>/dev/null | grep -qx installed
}

has_opencv_source() {
  [[ -n "$(apt-cache showsrc opencv 2>/dev/null | sed -n 's/^Version: //p')" ]]
}

# Every "deb" stanza of the deb822 source files again as deb-src.
deb822_source_entries() {
  local file
  for file in /etc/apt/sources.list.d/*.sources; do
    [[ -f $file && $file != "$source_list" ]] || continue
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         /(^|\n)Types:([^\n]*[ \t])?deb([ \t\n]|$)/ { sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$file"
  done
}

# Every "deb" line of the one-line source list again as deb-src.
one_line_source_entries() {
  [[ -f /etc/apt/sources.list ]] || return 0
  sed -n 's/^deb\([[:space:]]\)/deb-src\1/p' /etc/apt/sources.list
}

missing=()
for package in "${packages[@]}"; do
  is_installed "$package" || missing+=("$package")
done
if ((${#missing[@]} > 0)); then
  echo "windows setup: installing ${missing[*]}"
  as_root apt-get update -q
  as_root apt-get install -y -q --no-install-recommends "${missing[@]}"
else
  echo "windows setup: all ${#packages[@]} packages are installed"
fi

if has_opencv_source; then
  echo "windows setup: apt has Debian's opencv source"
else
  echo "windows setup: adding deb-src entries"
  entries="$(deb822_source_entries)"
  [[ -z $entries ]] || as_root tee "$source_list" >/dev/null <<<"$entries"
  entries="$(one_line_source_entries)"
  [[ -z $entries ]] || as_root tee "$one_line_source_list" >/dev/null <<<"$entries"
  as_root apt-get update -q
  has_opencv_source || { echo "windows setup: still no source for opencv" >&2; exit 1; }
fi
