# Sourced by the scripts, before they do anything else: -h and --help print
# the script's usage, which is the comment block at its top, and a wrong
# argument ends it with that usage on stderr and exit status 2.
#
#   source "$repo_root/scripts/lib/usage.sh"
#   usage_answer_help "$@"            # -h or --help (before any "--"): usage on stdout, exit 0
#   usage_refuse "MESSAGE"            # MESSAGE and the usage on stderr, exit 2
#   usage_refuse_option ARGUMENT      # usage_refuse when ARGUMENT starts with "-"
#   usage_take_arguments LEAST MOST "WHAT" "$@"
#                                     # usage_refuse for an option, or for fewer than
#                                     # LEAST or more than MOST arguments ("takes WHAT")
#   usage_take_no_arguments "$@"      # usage_refuse for any argument at all
#   usage_check_options "FLAGS" "COUNTED" "$@"
#                                     # every argument is one of FLAGS, or one of COUNTED
#                                     # followed by a whole number; else usage_refuse

usage_script() {
  echo "${BASH_SOURCE[${#BASH_SOURCE[@]} - 1]}"
}

# The script's path from the top of the tree, as its usage lines write it.
usage_name() {
  local root script
  root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
  script="$(cd "$(dirname "$(usage_script)")" && pwd)/$(basename "$(usage_script)")"
  echo "${script#"$root"/}"
}

# The script's top comment, without the "#!" line and the "# " in front.
usage_print() {
  awk 'NR == 1 && /^#!/ { next } /^#/ { sub(/^# ?/, ""); print; next } { exit }' "$(usage_script)"
  echo
  echo "-h, --help prints this text and does nothing else."
}

usage_answer_help() {
  local argument
  for argument in "$@"; do
    [[ $argument == -- ]] && return 0
    if [[ $argument == -h || $argument == --help ]]; then
      usage_print
      exit 0
    fi
  done
}

usage_refuse() {
  {
    echo "$(usage_name): $1"
    echo
    usage_print
  } >&2
  exit 2
}

usage_refuse_option() {
  if [[ ${1:-} == -* ]]; then
    usage_refuse "unknown option $1"
  fi
}

usage_take_arguments() {
  local least="$1" most="$2" what="$3" argument
  shift 3
  for argument in "$@"; do
    usage_refuse_option "$argument"
  done
  if (($# < least || $# > most)); then
    usage_refuse "takes $what"
  fi
}

usage_take_no_arguments() {
  usage_take_arguments 0 0 "no arguments" "$@"
}

usage_check_options() {
  local flags=" $1 " counted=" $2 "
  shift 2
  while (($# > 0)); do
    if [[ $flags == *" $1 "* ]]; then
      shift
    elif [[ $counted == *" $1 "* ]]; then
      [[ ${2:-} =~ ^[0-9]+$ ]] || usage_refuse "$1 takes a whole number, not \"${2:-}\""
      shift 2
    else
      usage_refuse_option "$1"
      usage_refuse "unexpected argument \"$1\""
    fi
  done
}
