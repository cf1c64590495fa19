# Sourced by the Windows scripts: a fresh Wine prefix in a temporary folder,
# and programs run in it inside a virtual X server, so that Wine's OpenGL
# reaches Mesa's llvmpipe through GLX.
#
#   source scripts/windows/wine-env.sh
#   wine_prefix_start          # makes the prefix (the first start takes a while)
#   wine_in_x COMMAND...       # runs COMMAND with a display; Wine programs inside
#   wine_prefix_stop           # stops Wine and removes the prefix

# No Mono and no Gecko: the prefix never asks for them.
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEARCH=win64

wine_server_stop() {
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
}

wine_prefix_start() {
  WINEPREFIX="$(mktemp -d "${TMPDIR:-/tmp}/zev-wine-XXXXXX")"
  export WINEPREFIX
  local start=$SECONDS
  wineboot --init >/dev/null 2>&1 || { echo "wine: wineboot failed" >&2; return 1; }
  # No debugger for a program that crashes: it ends at once with the
  # exception's code. Wine's own (winedbg --auto) waits on a crash dialog in
  # the virtual display until the test's timeout, and without the dialog the
  # program's exit status is sometimes 0, which ctest takes for a pass.
  wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /t REG_SZ /d "" /f \
    >/dev/null 2>&1 || { echo "wine: can't switch the crash debugger off" >&2; return 1; }
  # The server that made the prefix has no display; one left running would
  # make the next program's CreateWindow fail.
  wine_server_stop
  echo "wine: $(wine --version) prefix made in $((SECONDS - start)) s: $WINEPREFIX"
}

wine_in_x() {
  xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24" "$@"
}

wine_prefix_stop() {
  wine_server_stop
  if [[ -n ${WINEPREFIX:-} && -d $WINEPREFIX ]]; then
    rm -rf "$WINEPREFIX"
  fi
}
