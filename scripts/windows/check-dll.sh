#!/usr/bin/env bash
# Checks the Windows DLL as a file: it exports exactly plugMain and
# SetLogCallback, and imports only DLLs that every Windows has, so that one
# file is all a user copies.
#
#   bash scripts/windows/check-dll.sh path/to/ZevFaceTracker.dll
set -euo pipefail

repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$repo_root/scripts/lib/usage.sh"
usage_answer_help "$@"
usage_take_arguments 1 1 "the path of one DLL" "$@"
dll="$1"
objdump=x86_64-w64-mingw32-objdump
# DLLs of Windows itself; the C runtime msvcrt.dll is among them.
system_dlls=(KERNEL32.dll USER32.dll GDI32.dll OPENGL32.dll msvcrt.dll ADVAPI32.dll SHELL32.dll OLE32.dll)

headers="$($objdump -p "$dll")"

# The name table lists one "[ordinal] name" line per export.
mapfile -t exports < <(sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$headers" |
  sed -n 's/^[[:space:]]*\[[[:space:]]*[0-9]*\][[:space:]]*//p' | sort)
mapfile -t imports < <(sed -n 's/^[[:space:]]*DLL Name:[[:space:]]*//p' <<<"$headers" | sort -u)

status=0
echo "exports: ${exports[*]}"
if [[ "${exports[*]}" != "SetLogCallback plugMain" ]]; then
  echo "FAIL: the exports must be exactly plugMain and SetLogCallback"
  status=1
fi
echo "imports: ${imports[*]}"
for import in "${imports[@]}"; do
  allowed=false
  for system_dll in "${system_dlls[@]}"; do
    [[ ${import,,} == "${system_dll,,}" ]] && allowed=true
  done
  if ! $allowed; then
    echo "FAIL: imports $import, which is not part of Windows"
    status=1
  fi
done
((status == 0)) && echo "ok: $(basename "$dll"), $(stat -c %s "$dll") bytes"
exit "$status"
