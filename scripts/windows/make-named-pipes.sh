#!/usr/bin/env bash
# Makes the Unix named pipes that the Windows suite chooses, through Wine's
# drive Z:, where the plug-in expects files (Wine has no call that makes
# one): two overlay files and a cascade file in a folder of its own.
#
#   bash scripts/windows/make-named-pipes.sh FOLDER
#
# FOLDER is emptied first.
set -euo pipefail

repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$repo_root/scripts/lib/usage.sh"
usage_answer_help "$@"
usage_take_arguments 1 1 "one folder" "$@"
folder="$1"
rm -rf "$folder"
mkdir -p "$folder/cascades"
mkfifo "$folder/overlay.png" "$folder/overlay.gif" "$folder/cascades/haarcascade_frontalface_default.xml"
