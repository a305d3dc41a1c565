#!/usr/bin/env bash
# Stands for one ardeno command as a program of its own, so that help2man can
# make its manual page from the command's --help: a single command prints its
# own help; a command group prints its list, then each member's help.
#   command_help.sh ARDENO COMMAND --help|--version
set -euo pipefail
program="$1"; command="$2"
case "${3:-}" in
  --version)
    version="$("$program" --version)"
    echo "ardeno-$command ${version#ardeno }"
    ;;
  --help)
    help="$("$program" "$command" --help)"
    printf '%s\n' "$help"
    # A group lists its members under "commands:", each name indented by two.
    members="$(printf '%s\n' "$help" | sed -n '/^commands:$/,$ s/^  \([a-z][a-z-]*\) .*/\1/p')"
    for member in $members; do
      printf '\n%s:\n' "ardeno $command $member"
      "$program" "$command" "$member" --help
    done
    ;;
  *)
    echo "usage: $0 ARDENO COMMAND --help|--version" >&2
    exit 64
    ;;
esac
