#!/usr/bin/env bash
# Checks how a script or program answers for its usage: --help and -h print
# it on stdout and exit 0; an unknown option prints an error naming it and
# the usage on stderr, and exits 2. Each answer is asked for in an empty
# folder, with TMPDIR another empty folder, and both must stay empty.
#
#   bash tests/help/usage_answer.sh USAGE_TEXT COMMAND [ARGUMENTS...]
#
# USAGE_TEXT is a piece of the usage that every answer must hold (its usage
# line). Exits 1, saying what differed, when an answer is wrong.
set -uo pipefail

usage_text="$1"
shift
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
unknown_option=--no-such-option

# option | exit status | the stream that holds the usage | the other stream
cases=(
  "--help|0|stdout|stderr"
  "-h|0|stdout|stderr"
  "$unknown_option|2|stderr|stdout"
)

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

for case in "${cases[@]}"; do
  IFS='|' read -r option expected_status usage_stream other_stream <<<"$case"
  rm -rf "$work/run" "$work/tmp"
  mkdir "$work/run" "$work/tmp"
  (cd "$work/run" && TMPDIR="$work/tmp" timeout 120 "$@" "$option" >"$work/stdout" 2>"$work/stderr")
  status=$?
  what="$* $option"
  [[ $status == "$expected_status" ]] || fail "$what: exit status $status, not $expected_status"
  grep -qF -- "$usage_text" "$work/$usage_stream" || fail "$what: no \"$usage_text\" on $usage_stream"
  [[ ! -s $work/$other_stream ]] || fail "$what: printed on $other_stream: $(head -c 300 "$work/$other_stream")"
  if [[ $option == "$unknown_option" ]]; then
    grep -qF -- "$unknown_option" "$work/stderr" || fail "$what: the error doesn't name $unknown_option"
  fi
  for folder in run tmp; do
    [[ -z $(ls -A "$work/$folder") ]] || fail "$what: made $(ls -A "$work/$folder" | head -5 | tr '\n' ' ')in its $folder folder"
  done
done
if ((failures > 0)); then
  echo "--- the last answer, stdout:"; head -c 2000 "$work/stdout"
  echo "--- stderr:"; head -c 2000 "$work/stderr"
  exit 1
fi
echo "ok: $* answers --help, -h and $unknown_option"
